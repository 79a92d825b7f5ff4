#pragma once
// What every screen controller offers the hub: init when its screen begins, process each frame
// while its state is current and nothing blocks, destroy (harmless when its screen is not up).
#include "platform/component.h"

namespace escape {

class GameObject;

class ScreenController : public Component {
 public:
  virtual void init() = 0;
  virtual void destroy() = 0;
  virtual void process() = 0;
  // The base object of its screen, or nullptr when its screen is not up.
  virtual GameObject* baseObject() const = 0;
};

}  // namespace escape
