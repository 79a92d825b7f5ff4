/*
 * Plays a room as a chain of flags in which one step unlocks another. Taps and drops test the
 * flags and raise them, and updateObj turns them into pictures and tap targets. The shortest way
 * out is tap 2, tap 3, item 19 on target 1, tap 7, tap 5, item 18 on target 6, then tap 0 twice.
 * The blanket may be taken at any point before it is needed, since its own flag is all that its
 * tap tests.
 */
#include "stages/stage8_code.h"

#include <string>

#include "platform/world.h"
#include "play/play_code.h"

namespace escape {

Stage8Code::Statics& Stage8Code::statics(World& w) { return w.state<Statics>(); }

StageScript::Links& Stage8Code::links() { return statics(world()); }

void Stage8Code::init() {
  Statics& s = statics(world());
  logInit(STAGE);
  s.obj_moufu = 0;
  s.obj_isu = 0;
  s.obj_reizouko = 0;
  s.obj_azi = 0;
  s.obj_neko = 0;
  s.obj_bed = 0;
  s.obj_ooya = 0;
  s.obj_door = 0;
  showObj("anim_man_run_loop", false);
  showObj("anim_ooya_run_move_stop", false);
  updateObj();
}

void Stage8Code::updateObj() {
  Statics& s = statics(world());
  showObj("moufu", s.obj_moufu == 0);
  showObj("INPUT_BUTTON_EVENT_5", s.obj_moufu == 0);
  showObj("pipe_isu", s.obj_isu == 0);
  showObj("INPUT_BUTTON_EVENT_4", s.obj_isu == 0);
  showObj("reizouko_close", s.obj_reizouko == 0);
  showObj("reizouko_open", s.obj_reizouko != 0);
  showObj("INPUT_BUTTON_EVENT_2", s.obj_reizouko == 0);
  // The fish is visible in the middle state only: 0 (fridge still closed) and 2 (taken) both hide
  // it, so the test is for 1 and not for "other than 0".
  showObj("azi", s.obj_azi == 1);
  showObj("INPUT_BUTTON_EVENT_3", s.obj_azi == 1);
  showObj("neko_goron", s.obj_neko == 0);
  showObj("neko_taberu", s.obj_neko != 0);
  showObj("INPUT_BUTTON_EVENT_1", s.obj_neko == 0);
  showObj("bed", s.obj_bed == 0);
  showObj("bed_stand", s.obj_bed != 0);
  showObj("INPUT_BUTTON_EVENT_7", s.obj_bed == 0);
  showObj("ooya_neru", s.obj_ooya == 0);
  showObj("anim_ooya_moufu_loop", s.obj_ooya != 0);
  showObj("INPUT_BUTTON_EVENT_6", s.obj_ooya == 0);
  showObj("door_close", s.obj_door == 0);
  showObj("door_open", s.obj_door != 0);
  showObj("INPUT_BUTTON_EVENT_0", true);
}

void Stage8Code::tapRules(std::int32_t e) {
  Statics& s = statics(world());
  world().log().write("# event num is : " + std::to_string(e));
  switch (e) {
    case 0:
      // The first tap only opens the door; the next one sends the hero out.
      if (s.obj_door == 0) {
        s.obj_door = 1;
      } else if (s.obj_door == 1) {
        after(0, "invoke_show_anim_man_run_loop");
        // The landlord's flag alone picks the ending, at the second tap. Wrapped, the hero runs
        // alone and clears after 3 s; uncovered, the landlord's scene starts at the same moment
        // and the miss follows after 4 s.
        if (s.obj_ooya == 1) {
          playCode()->setClearTimer(CLEAR_TIME);
        } else {
          after(0, "invoke_show_anim_ooya_run_move_stop");
          playCode()->setGameoverTimer(GAMEOVER_TIME);
        }
      }
      break;
    case 2:
      if (s.obj_reizouko == 0) {
        s.obj_reizouko = 1;
        // Opening the fridge is what brings the fish from 0 to 1 and makes target 3 live; the
        // guard above keeps a repeated tap from bringing back a fish already taken.
        s.obj_azi = 1;
      }
      break;
    case 3:
      if (s.obj_azi == 1) {
        s.obj_azi = 2;
        giveItem(ITEM_AZI);
      }
      break;
    case 4:
      // The blanket lies over the chair until it is taken.
      if (s.obj_isu == 0 && s.obj_moufu == 1) {
        s.obj_isu = 1;
        giveItem(ITEM_ISU);
      }
      break;
    case 5:
      if (s.obj_moufu == 0) {
        s.obj_moufu = 1;
        giveItem(ITEM_MOUFU);
      }
      break;
    case 7:
      // The cat lolls on the bed until it is lured off with the fish.
      if (s.obj_bed == 0 && s.obj_neko == 1) s.obj_bed = 1;
      break;
    default:
      // 1 (the cat) and 6 (the landlord) only refresh.
      break;
  }
}

void Stage8Code::dropRules(std::int32_t t, std::int32_t item) {
  Statics& s = statics(world());
  // The flags are tested before the item is removed, so a blanket dropped too early stays in the
  // inventory for a later try. A standing bed also implies a fed cat, because the tap on the bed
  // requires it.
  if (dropMatches(t, item, 6, ITEM_MOUFU) && s.obj_ooya == 0 && s.obj_bed == 1) {
    playCode()->removeItem(ITEM_MOUFU);
    s.obj_ooya = 1;
  } else if (dropMatches(t, item, 1, ITEM_AZI) && s.obj_neko == 0) {
    playCode()->removeItem(ITEM_AZI);
    s.obj_neko = 1;
  }
}

}  // namespace escape
