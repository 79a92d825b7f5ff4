/*
 * Drives a room of two timed sequences that must be played in order: the pistol ends the fight,
 * then the flag calls the train. Drops remove the item, set flags at once and queue delayed calls
 * by name for the scenes, while a wait timer spans the sequence. The fight's end is itself a
 * delayed call, and the flag drop reads its result to decide whether the train's door becomes a
 * target. updateObj redraws the room from the flags, but the train and running scenes are handled
 * by the delayed calls.
 */
#include "stages/stage9_code.h"

#include <string>

#include "platform/world.h"
#include "play/play_code.h"

namespace escape {

Stage9Code::Statics& Stage9Code::statics(World& w) { return w.state<Statics>(); }

StageScript::Links& Stage9Code::links() { return statics(world()); }

std::span<const Method> Stage9Code::methods() const {
  // The strings given to after must match these names, so renaming a method means changing both
  // places. The table is static because the returned span only points at it and must outlive this
  // call.
  static constexpr Method table[] = {
      ESCAPE_METHOD(Stage9Code, invoke_to_left),
      ESCAPE_METHOD(Stage9Code, invoke_kenka_to_2),
      ESCAPE_METHOD(Stage9Code, invoke_to_right),
      ESCAPE_METHOD(Stage9Code, train_in_close),
      ESCAPE_METHOD(Stage9Code, train_in_open),
  };
  return table;
}

void Stage9Code::init() {
  Statics& s = statics(world());
  logInit(STAGE);
  s.obj_hata = 0;
  s.obj_pistol = 0;
  s.obj_keikan = 0;
  s.obj_man_nobori = 0;
  s.obj_kenka = 0;
  s.obj_train_door = 0;
  showObj("anim_man_run_loop", false);
  showObj("anim_train_in", false);
  showObj("anim_train_out", false);
  showObj("anim_keikan_run_move", false);
  showObj("anim_keikan_abareru_loop", false);
  showObj("anim_yakuza_run_move", false);
  showObj("anim_ooya_run_move_stop", false);
  updateObj();
}

void Stage9Code::updateObj() {
  Statics& s = statics(world());
  showObj("hata", s.obj_hata == 0);
  showObj("INPUT_BUTTON_EVENT_0", s.obj_hata == 0);
  showObj("pistol", s.obj_pistol == 0);
  showObj("INPUT_BUTTON_EVENT_1", s.obj_pistol == 0);
  switch (s.obj_keikan) {
    case 0:
      showObj("keikan_front", true);
      showObj("INPUT_BUTTON_EVENT_2", true);
      break;
    case 1:
      showObj("keikan_front", false);
      showObj("INPUT_BUTTON_EVENT_2", false);
      break;
    default:
      break;
  }
  showObj("man_kyoro", s.obj_man_nobori == 0);
  showObj("INPUT_BUTTON_EVENT_4", s.obj_man_nobori == 0);
  showObj("anim_man_nobori_loop0", false);
  showObj("anim_man_nobori_loop1", s.obj_man_nobori != 0);
  // Only state 0 has a live target. In 1 and 2 the fight can no longer be tapped, and in 2 both of
  // its pictures are gone.
  switch (s.obj_kenka) {
    case 0:
      showObj("anim_kenka_loop", true);
      showObj("kenka_to_me", false);
      showObj("INPUT_BUTTON_EVENT_3", true);
      break;
    case 1:
      showObj("anim_kenka_loop", false);
      showObj("kenka_to_me", true);
      showObj("INPUT_BUTTON_EVENT_3", false);
      break;
    case 2:
      showObj("anim_kenka_loop", false);
      showObj("kenka_to_me", false);
      showObj("INPUT_BUTTON_EVENT_3", false);
      break;
    default:
      break;
  }
  showObj("INPUT_BUTTON_EVENT_5", s.obj_train_door != 0);
}

void Stage9Code::tapRules(std::int32_t e) {
  Statics& s = statics(world());
  switch (e) {
    case 0:
      if (s.obj_hata == 0) {
        s.obj_hata = 1;
        giveItem(ITEM_HATA);
      }
      break;
    case 1:
      if (s.obj_pistol == 0) {
        s.obj_pistol = 1;
        giveItem(ITEM_PISTOL);
      }
      break;
    case 3:
      // The test for 0 keeps a tap from restarting the miss timer or turning a finished fight (2)
      // back into a losing one.
      if (s.obj_kenka == 0) {
        s.obj_kenka = 1;
        playCode()->setGameoverTimer(GAMEOVER_TIME);
      }
      break;
    case 5:
      if (s.obj_train_door == 1) {
        after(0, "invoke_show_anim_man_run_loop");
        // At 2 s the hero disappears and the departing train replaces the standing one in the same
        // step; the clear screen follows at 7 s, leaving 5 s for the departure.
        after(2, "invoke_hide_anim_man_run_loop");
        after(2, "invoke_show_anim_train_out");
        after(2, "invoke_hide_anim_train_in");
        playCode()->setClearTimer(CLEAR_TIME);
      }
      break;
    default:
      // 2 (the policeman) and 4 (the hero) only refresh.
      break;
  }
}

void Stage9Code::dropRules(std::int32_t t, std::int32_t item) {
  Statics& s = statics(world());
  if (dropMatches(t, item, 2, ITEM_PISTOL)) {
    playCode()->removeItem(ITEM_PISTOL);
    s.obj_keikan = 1;
    // The delays form one timeline: the policeman runs at 0 s, rampages from 3 s, the fight ends
    // at 4 s as the fighters run, and they are hidden at 5 s. POLICE_WAIT (6 s) must stay longer
    // than the last of these, or the player could act in the middle of the scene.
    after(0, "invoke_show_anim_keikan_run_move");
    after(3, "invoke_hide_anim_keikan_run_move");
    after(3, "invoke_show_anim_keikan_abareru_loop");
    after(3, "invoke_to_left");
    after(4, "invoke_kenka_to_2");
    after(4, "invoke_show_anim_yakuza_run_move");
    after(4, "invoke_show_anim_ooya_run_move_stop");
    after(5, "invoke_hide_anim_yakuza_run_move");
    after(5, "invoke_hide_anim_ooya_run_move_stop");
    playCode()->setWaitTimer(POLICE_WAIT);
  }
  // Either item thrown into the fight turns the fighters on the hero; it stays in the inventory.
  for (std::int32_t i : {ITEM_HATA, ITEM_PISTOL}) {
    if (dropMatches(t, item, 3, i)) {
      s.obj_kenka = 1;
      playCode()->setGameoverTimer(GAMEOVER_TIME);
    }
  }
  if (dropMatches(t, item, 4, ITEM_HATA)) {
    playCode()->removeItem(ITEM_HATA);
    s.obj_man_nobori = 1;
    // A policeman who still has not been given the pistol leaves here, and updateObj hides target
    // 2 with him.
    if (s.obj_keikan == 0) s.obj_keikan = 1;
    // The door becomes a target only when the fight is already over.
    if (s.obj_kenka == 2) s.obj_train_door = 1;
    after(2, "invoke_to_right");
    after(3, "invoke_show_anim_train_in");
    // Queued for the same 3 s as the train's appearance so that it arrives with shut doors; they
    // open at 8 s, just as TRAIN_WAIT runs out.
    after(3, "train_in_close");
    after(8, "train_in_open");
    playCode()->setWaitTimer(TRAIN_WAIT);
  }
}


void Stage9Code::invoke_kenka_to_2() {
  statics(world()).obj_kenka = 2;
  // This runs from a delayed call and not from a tap or drop, so it redraws the room itself;
  // otherwise the fight's picture would remain after its state had changed.
  updateObj();
}


// Sets both pictures, since neither init nor updateObj resets them and an earlier arrival may have
// left the doors open.
void Stage9Code::train_in_close() {
  showObj(std::string(TRAIN) + "train_close", true);
  showObj(std::string(TRAIN) + "train_open", false);
}

void Stage9Code::train_in_open() {
  showObj(std::string(TRAIN) + "train_close", false);
  showObj(std::string(TRAIN) + "train_open", true);
}

}  // namespace escape
