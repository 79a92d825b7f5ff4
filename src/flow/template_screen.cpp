/*
 * Swaps screens: tears down whatever is up, resets the hub's state and builds the new template,
 * through references the derived controller supplies.
 */
#include "flow/template_screen.h"

#include "flow/main_process_code.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace escape {

void TemplateScreen::start() {
  if (GameObject* o = world().find("System/MainProcessCode")) links().mainProcessCode = o->get<MainProcessCode>();
}

void TemplateScreen::destroy() {
  GameObject*& base = links().base;
  if (!base) return;
  world().destroy(base);
  base = nullptr;
}

GameObject* TemplateScreen::enter(std::int32_t state, const char* templ) {
  World& w = world();
  ScreenLinks l = links();
  if (!l.mainProcessCode) start();
  // Must come before the instantiate below, since this controller's own destroy would otherwise
  // remove the new base.
  if (l.mainProcessCode) l.mainProcessCode->destroyAll();
  auto& hub = MainProcessCode::statics(w);
  hub.main_state = state;
  hub.sub_state = 0;
  hub.wait_timer = 0;
  // The copy l holds references, so this writes the controller's own pointer, which destroy later
  // clears.
  l.base = w.instantiate(templ);
  return l.base;
}

}  // namespace escape
