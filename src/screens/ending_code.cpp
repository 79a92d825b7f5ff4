/*
 * Builds the ending screen in init and takes it down in destroy; in between, process does nothing,
 * so no screen change starts from here. The hub pointer and the base object are kept in per-world
 * Statics.
 */
#include "screens/ending_code.h"

#include "flow/main_process_code.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace escape {

EndingCode::Statics& EndingCode::statics(World& w) { return w.state<Statics>(); }

void EndingCode::start() {
  if (GameObject* o = world().find("System/MainProcessCode")) statics(world()).mainProcessCode = o->get<MainProcessCode>();
}

GameObject* EndingCode::baseObject() const { return statics(world()).objectEndingBase; }

void EndingCode::init() {
  World& w = world();
  Statics& s = statics(w);
  if (!s.mainProcessCode) start();
  s.mainProcessCode->destroyAll();
  auto& hub = MainProcessCode::statics(w);
  hub.main_state = MainProcessCode::STATE_ENDING;
  hub.sub_state = 0;
  hub.wait_timer = 0;
  s.objectEndingBase = w.instantiate(kTemplate);
}

void EndingCode::destroy() {
  Statics& s = statics(world());
  if (!s.objectEndingBase) return;
  world().destroy(s.objectEndingBase);
  // Cleared so that a second destroy returns early and baseObject reports no screen.
  s.objectEndingBase = nullptr;
}

void EndingCode::process() {}

}  // namespace escape
