#pragma once
// A stand-in for an attribution service: it only writes log lines.
#include "platform/component.h"

namespace escape {

class AdBrixRmiOSCode : public Component {
 public:
  void init();
  void send();
  std::span<const Method> methods() const override;
};

}  // namespace escape
