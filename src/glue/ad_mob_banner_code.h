#pragma once
// The bottom banner ad, driven by messages from the hub: "init", "show", "hide", "destroy".
#include "platform/ads.h"
#include "platform/component.h"

namespace escape {

class AdMobBannerCode : public Component {
 public:
  void init();
  void show();
  void hide();
  void destroy();
  std::span<const Method> methods() const override;

  AdId view = 0;  // the banner view, 0 when there is none
};

}  // namespace escape
