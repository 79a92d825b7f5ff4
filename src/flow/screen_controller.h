#pragma once
// What every screen controller offers the hub: init when its screen begins, process each frame
// while its state is current and nothing blocks, destroy (harmless when its screen is not up).
#include <string>
#include <string_view>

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

// The object at path below a screen's base object; a missing one is an authoring fault that
// names the screen's template and the path (nullptr then).
GameObject* screenPart(GameObject& base, std::string_view templ, const std::string& path);
// Shows or hides the object at path below a screen's base object.
void showScreenPart(GameObject& base, std::string_view templ, const std::string& path, bool on);

}  // namespace escape
