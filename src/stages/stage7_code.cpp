/*
 * Runs a room whose ending is settled by which peels have been picked up when the open door 1 is
 * tapped. Taps change the per-world fields, updateObj derives pictures and tap targets from those
 * fields, and the run plays as delayed calls by name beside one clear or miss timer. init zeroes
 * the fields before it calls updateObj, so the room is drawn from its starting state.
 */
#include "stages/stage7_code.h"

#include <cstddef>
#include <string>

#include "platform/world.h"
#include "play/play_code.h"

namespace escape {

Stage7Code::Statics& Stage7Code::statics(World& w) { return w.state<Statics>(); }

StageScript::Links& Stage7Code::links() { return statics(world()); }

void Stage7Code::init() {
  Statics& s = statics(world());
  logInit(STAGE);
  s.obj_door_side0 = 0;
  s.obj_door_side1 = 0;
  s.obj_banana_kawa.fill(0);
  // updateObj never touches these four scenes, so one left showing by an earlier run would stay on
  // screen if it were not hidden here.
  showObj("anim_man_banana", false);
  showObj("anim_man_run_loop", false);
  showObj("anim_yakuza_run_move_banana", false);
  showObj("anim_yakuza_run_move_stop", false);
  updateObj();
}

void Stage7Code::updateObj() {
  Statics& s = statics(world());
  // Every value but 0 is an open door.
  showObj("door_side_open0", s.obj_door_side0 != 0);
  showObj("door_side_close0", s.obj_door_side0 == 0);
  showObj("INPUT_BUTTON_EVENT_0", s.obj_door_side0 == 0);
  showObj("door_side_open1", s.obj_door_side1 != 0);
  showObj("door_side_close1", s.obj_door_side1 == 0);
  for (std::size_t i = 0; i < s.obj_banana_kawa.size(); ++i) {
    const std::int32_t peel = s.obj_banana_kawa[i];
    if (peel != 0 && peel != 1) continue;  // no row: left as it is
    showObj("banana_kawa" + std::to_string(i), peel == 0);
    // Targets 0 and 1 belong to the doors, so peel i answers to target i + 2: peel 2 is target 4.
    // tapRules undoes the same offset.
    showObj("INPUT_BUTTON_EVENT_" + std::to_string(i + 2), peel == 0);
  }
}

void Stage7Code::tapRules(std::int32_t e) {
  Statics& s = statics(world());
  if (e == 0) {
    if (s.obj_door_side0 == 0) {
      s.obj_door_side0 = 1;
      playCode()->setGameoverTimer(DOOR0_TIME);
    }
  } else if (e == 1) {
    // The first tap only opens the door; the run starts on a later one.
    if (s.obj_door_side1 == 0) {
      s.obj_door_side1 = 1;
    } else if (s.obj_door_side1 == 1) {
      // Only peels 0 and 1 count, and they are read at the moment of the tap. Fields {1, 0, x}
      // clear after 4 s, {1, 1, x} miss after 4 s, and {0, x, x} miss by the skid whatever peel 1
      // is.
      const bool peel0Taken = s.obj_banana_kawa[0] == 1;
      const bool peel1Lying = s.obj_banana_kawa[1] == 0;
      after(0, "invoke_show_anim_man_run_loop");
      if (peel0Taken && peel1Lying) {
        after(0, "invoke_show_anim_yakuza_run_move_banana");
        playCode()->setClearTimer(RUN_TIME);
      } else if (peel0Taken) {
        after(0, "invoke_show_anim_yakuza_run_move_stop");
        playCode()->setGameoverTimer(RUN_TIME);
      } else {
        // Both calls share the 1 s delay so that the skid replaces the run; it then has 3 s before
        // the miss at 4 s.
        after(SKID_DELAY, "invoke_hide_anim_man_run_loop");
        after(SKID_DELAY, "invoke_show_anim_man_banana");
        playCode()->setGameoverTimer(RUN_TIME);
      }
    }
  } else if (e >= 2 && e < 2 + PEELS) {
    std::int32_t& peel = s.obj_banana_kawa[static_cast<std::size_t>(e - 2)];
    if (peel == 0) {
      peel = 1;
      giveItem(ITEM_BANANA_KAWA + (e - 2));
    }
  }
}

}  // namespace escape
