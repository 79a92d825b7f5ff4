/*
 * Runs the fourth stage on six flags that taps and drops set and updateObj draws. The winning path
 * leads through the fridge and the honey to a drop on the desk, after which the side door reads
 * obj_hatimitsu_on to pick escape or loss. The similar names obj_hatimistu and obj_hatimitsu_on
 * are separate fields, for the honey in the fridge and on the desk.
 */
#include "stages/stage4_code.h"

#include "platform/world.h"
#include "play/play_code.h"

namespace escape {

Stage4Code::Statics& Stage4Code::statics(World& w) { return w.state<Statics>(); }

StageScript::Links& Stage4Code::links() { return statics(world()); }

void Stage4Code::init() {
  Statics& s = statics(world());
  logInit(STAGE);
  s.obj_door = 0;
  s.obj_kuma = 0;
  s.obj_desk = 0;
  s.obj_reizouko = 0;
  s.obj_hatimistu = 0;
  s.obj_hatimitsu_on = 0;
  showObj("anim_man_run_loop", false);
  showObj("anim_man_sirimoti_loop", false);
  showObj("anim_kuma_in", false);
  updateObj();
}

void Stage4Code::updateObj() {
  Statics& s = statics(world());
  showObj("door_side_open", s.obj_door != 0);
  showObj("door_side_close", s.obj_door == 0);
  showObj("INPUT_BUTTON_EVENT_0", s.obj_door == 0);

  showObj("kuma_front", s.obj_kuma != 0);

  showObj("desk_open", s.obj_desk != 0);
  showObj("desk_close", s.obj_desk == 0);
  // Stays on in both drawer states, because event 1 toggles the drawer and also receives the
  // honey.
  showObj("INPUT_BUTTON_EVENT_1", true);

  showObj("reizouko_open", s.obj_reizouko != 0);
  showObj("reizouko_close", s.obj_reizouko == 0);
  showObj("INPUT_BUTTON_EVENT_2", s.obj_reizouko == 0);

  showObj("hatimitsu", s.obj_hatimistu == 1);
  showObj("INPUT_BUTTON_EVENT_3", s.obj_hatimistu == 1);

  showObj("hatimitsu_on", s.obj_hatimitsu_on != 0);
}

void Stage4Code::tapRules(std::int32_t e) {
  Statics& s = statics(world());
  switch (e) {
    case 0:
      if (s.obj_hatimitsu_on != 0) {
        s.obj_door = 1;
        after(0, "invoke_show_anim_man_run_loop");
        playCode()->setClearTimer(CLEAR_TIME);
      } else {
        s.obj_door = 1;
        // Set only on the losing branch, so an escape opens the door without the bear in it.
        s.obj_kuma = 1;
        after(0, "invoke_show_anim_man_sirimoti_loop");
        playCode()->setGameoverTimer(GAMEOVER_TIME);
      }
      break;
    case 1:
      s.obj_desk = s.obj_desk == 0 ? 1 : 0;
      break;
    case 2:
      // Only a closed fridge reacts; otherwise a later tap would set taken honey from 2 back to 1.
      if (s.obj_reizouko == 0) {
        s.obj_reizouko = 1;
        s.obj_hatimistu = 1;
      }
      break;
    case 3:
      if (s.obj_hatimistu == 1) {
        s.obj_hatimistu = 2;
        giveItem(ITEM_HATIMITSU);
      }
      break;
    default:
      break;
  }
}

void Stage4Code::dropRules(std::int32_t t, std::int32_t item) {
  Statics& s = statics(world());
  if (dropMatches(t, item, 1, ITEM_HATIMITSU)) {
    playCode()->removeItem(ITEM_HATIMITSU);
    // The flag is set at the drop, not at the end of the bear's scene; the wait timer covers that
    // gap.
    s.obj_hatimitsu_on = 1;
    after(0, "invoke_show_anim_kuma_in");
    playCode()->setWaitTimer(KUMA_IN_WAIT);
  }
}

}  // namespace escape
