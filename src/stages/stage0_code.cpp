/*
 * Runs the room as two small state machines, obj_isu and obj_mado, kept per world in Statics. Taps
 * and drops only change those fields, and updateObj turns them into visible objects and live tap
 * targets. The two are linked in one place: the accepted drop sets obj_mado to 1, and until then a
 * tap on event 2 does nothing. The last tap queues a timed scene and starts the clear timer.
 */
#include "stages/stage0_code.h"

#include "platform/world.h"
#include "play/play_code.h"

namespace escape {

Stage0Code::Statics& Stage0Code::statics(World& w) { return w.state<Statics>(); }

StageScript::Links& Stage0Code::links() { return statics(world()); }

std::span<const StageScript::SceneStep> Stage0Code::sceneSteps() const {
  // The call names say "nobiri" while the object says "nobori"; the call names must match the
  // strings that tapRules passes to after.
  static constexpr SceneStep steps[] = {
      {"invoke_show_anim_man_nobiri_loop", "anim_man_nobori_loop", true},
      {"invoke_hide_anim_man_nobiri_loop", "anim_man_nobori_loop", false},
  };
  return steps;
}

void Stage0Code::init() {
  Statics& s = statics(world());
  logInit(STAGE);
  s.obj_isu = 0;
  s.obj_mado = 0;
  // updateObj does not touch these three scene objects, so a restarted stage needs them hidden
  // here.
  showObj("anim_man_nobori_loop", false);
  showObj("anim_man_osiri_loop", false);
  showObj("anim_yakuza_run_move", false);
  updateObj();
}

void Stage0Code::updateObj() {
  Statics& s = statics(world());
  switch (s.obj_isu) {
    case 0:
      showObj("isu", true);
      showObj("isu_on", false);
      showObj("INPUT_BUTTON_EVENT_0", true);
      showObj("INPUT_BUTTON_EVENT_1", false);
      break;
    case 1:
      showObj("isu", false);
      showObj("isu_on", false);
      showObj("INPUT_BUTTON_EVENT_0", false);
      showObj("INPUT_BUTTON_EVENT_1", true);
      break;
    case 2:
      showObj("isu", false);
      showObj("isu_on", true);
      showObj("INPUT_BUTTON_EVENT_0", false);
      showObj("INPUT_BUTTON_EVENT_1", false);
      break;
    default:
      break;
  }
  // States 0 and 1 look the same and differ only in the tap target, as do states 2 and 3.
  switch (s.obj_mado) {
    case 0:
      showObj("mado_open", false);
      showObj("mado_close", true);
      showObj("INPUT_BUTTON_EVENT_2", false);
      break;
    case 1:
      showObj("mado_open", false);
      showObj("mado_close", true);
      showObj("INPUT_BUTTON_EVENT_2", true);
      break;
    case 2:
      showObj("mado_open", true);
      showObj("mado_close", false);
      showObj("INPUT_BUTTON_EVENT_2", true);
      break;
    case 3:
      showObj("mado_open", true);
      showObj("mado_close", false);
      showObj("INPUT_BUTTON_EVENT_2", false);
      break;
    default:
      break;
  }
}

void Stage0Code::tapRules(std::int32_t e) {
  Statics& s = statics(world());
  if (e == 0) {
    if (s.obj_isu == 0) {
      s.obj_isu = 1;
      giveItem(ITEM_ISU);
    }
  } else if (e == 2) {
    // The reachable window opens first; only a later tap lets the hero out.
    if (s.obj_mado == 1) {
      s.obj_mado = 2;
    } else if (s.obj_mado == 2) {
      s.obj_mado = 3;
      // One scene runs from 0 to 2 s, the next from 2 to 4 s and the last from 4 s, which leaves
      // it 3 s before the 7 s clear timer ends.
      after(0, "invoke_show_anim_man_nobiri_loop");
      after(2, "invoke_hide_anim_man_nobiri_loop");
      after(2, "invoke_show_anim_man_osiri_loop");
      after(4, "invoke_hide_anim_man_osiri_loop");
      after(4, "invoke_show_anim_yakuza_run_move");
      playCode()->setClearTimer(CLEAR_TIME);
    }
  }
}

void Stage0Code::dropRules(std::int32_t t, std::int32_t item) {
  Statics& s = statics(world());
  // The test for obj_isu == 1 lets this happen once, so a later drop cannot pull obj_mado back to
  // 1.
  if (dropMatches(t, item, 1, ITEM_ISU) && s.obj_isu == 1) {
    playCode()->removeItem(ITEM_ISU);
    s.obj_isu = 2;
    s.obj_mado = 1;
  }
}

}  // namespace escape
