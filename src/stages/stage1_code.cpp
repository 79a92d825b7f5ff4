/*
 * Plays a chain of steps held in four integer fields: opening the chest exposes the key, taking it
 * allows the drop on the door, and the open door allows the escape. Each rule checks the field
 * left by the step before it, so no step can be skipped. updateObj draws the fields, while the
 * running and climbing scenes are shown by delayed calls.
 */
#include "stages/stage1_code.h"

#include "platform/world.h"
#include "play/play_code.h"

namespace escape {

Stage1Code::Statics& Stage1Code::statics(World& w) { return w.state<Statics>(); }

StageScript::Links& Stage1Code::links() { return statics(world()); }

void Stage1Code::init() {
  Statics& s = statics(world());
  logInit(STAGE);
  s.obj_door = 0;
  s.obj_tansu = 0;
  s.obj_key = 0;
  s.obj_mado = 0;
  // updateObj does not handle these three scenes, so only this reset clears one left over from an
  // earlier attempt.
  showObj("anim_man_door_run_loop", false);
  showObj("anim_yakuza_run_move", false);
  showObj("anim_yakuza_mado_in", false);
  updateObj();
}

void Stage1Code::updateObj() {
  Statics& s = statics(world());
  switch (s.obj_door) {
    case 0:
      showObj("door_open", false);
      showObj("door_close", true);
      break;
    case 1:
      showObj("door_open", true);
      showObj("door_close", false);
      break;
    default:
      break;
  }
  switch (s.obj_tansu) {
    case 0:
      showObj("tansu_open", false);
      showObj("tansu_close", true);
      showObj("INPUT_BUTTON_EVENT_1", true);
      break;
    case 1:
      showObj("tansu_open", true);
      showObj("tansu_close", false);
      showObj("INPUT_BUTTON_EVENT_1", false);
      break;
    default:
      break;
  }
  // Hidden and taken look alike on screen; only the value 2 lets the key work on the door.
  switch (s.obj_key) {
    case 0:
    case 2:
      showObj("key", false);
      showObj("INPUT_BUTTON_EVENT_2", false);
      break;
    case 1:
      showObj("key", true);
      showObj("INPUT_BUTTON_EVENT_2", true);
      break;
    default:
      break;
  }
  // Every value but 0 is the open window.
  showObj("mado_side_open", s.obj_mado != 0);
  showObj("mado_side_close", s.obj_mado == 0);
}

void Stage1Code::tapRules(std::int32_t e) {
  Statics& s = statics(world());
  switch (e) {
    case 0:
      if (s.obj_door == 1) {
        // The hero runs for 2 s, then the yakuza takes his place for the remaining 3 of the 5
        // seconds before the clear screen.
        after(0, "invoke_show_anim_man_door_run_loop");
        after(2, "invoke_hide_anim_man_door_run_loop");
        after(2, "invoke_show_anim_yakuza_run_move");
        playCode()->setClearTimer(CLEAR_TIME);
      }
      break;
    case 1:
      // Chest and key change together and only once; a second opening would bring a taken key back
      // into the drawer.
      if (s.obj_tansu == 0) {
        s.obj_tansu = 1;
        s.obj_key = 1;
      }
      break;
    case 2:
      if (s.obj_key == 1) {
        s.obj_key = 2;
        giveItem(ITEM_KEY);
      }
      break;
    case 3:
      if (s.obj_mado == 0) {
        s.obj_mado = 1;
        after(0, "invoke_show_anim_yakuza_mado_in");
        playCode()->setGameoverTimer(GAMEOVER_TIME);
      }
      break;
    default:
      break;
  }
}

void Stage1Code::dropRules(std::int32_t t, std::int32_t item) {
  Statics& s = statics(world());
  // obj_key stays 2 after the key is used up, which keeps it out of the open drawer.
  if (dropMatches(t, item, 0, ITEM_KEY) && s.obj_key == 2) {
    playCode()->removeItem(ITEM_KEY);
    s.obj_door = 1;
  }
}

}  // namespace escape
