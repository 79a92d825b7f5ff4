/*
 * Finds parts below a screen's base object by path, reporting a miss to the world as a fault;
 * showing or hiding uses the same lookup and skips a missing part.
 */
#include "flow/screen_controller.h"

#include "platform/game_object.h"
#include "platform/world.h"

namespace escape {

GameObject* screenPart(GameObject& base, std::string_view templ, const std::string& path) {
  GameObject* o = base.find(path);
  if (!o) base.world().fault(std::string(templ) + ": no object at '" + path + "'");
  return o;
}

void showScreenPart(GameObject& base, std::string_view templ, const std::string& path, bool on) {
  if (GameObject* o = screenPart(base, templ, path)) o->setActive(on);
}

}  // namespace escape
