/*
 * Drives the third stage, where each solved step sets the flag that the next one tests. Opening
 * box 3 sets obj_nekokan, the can gives the food, the food sets obj_esa, and that flag lets the
 * mat be taken and then dropped at the exit. The exit tap reads obj_tatami_move to choose between
 * the clear timer and the game-over timer. updateObj redraws from these fields, so init resets
 * them before calling it.
 */
#include "stages/stage3_code.h"

#include <string>

#include "platform/world.h"
#include "play/play_code.h"

namespace escape {

Stage3Code::Statics& Stage3Code::statics(World& w) { return w.state<Statics>(); }

StageScript::Links& Stage3Code::links() { return statics(world()); }

std::span<const Method> Stage3Code::methods() const {
  static constexpr Method table[] = {
      ESCAPE_METHOD(Stage3Code, invoke_play_anim_tatami_move),
  };
  return table;
}

void Stage3Code::init() {
  Statics& s = statics(world());
  logInit(STAGE);
  s.obj_danballs.fill(0);
  s.obj_nekokan = 0;
  s.obj_esa = 0;
  s.obj_tatami = 0;
  s.obj_tatami_move = 0;
  showObj("anim_man_front_down", false);
  showObj("anim_yakuza_run_move", false);
  showObj("anim_yakuza_run_move_stop", false);
  showObj("anim_yakuza_danball_in", false);
  updateObj();
}

void Stage3Code::updateObj() {
  Statics& s = statics(world());
  for (std::int32_t i = 0; i < BOXES; ++i) {
    std::int32_t v = s.obj_danballs[static_cast<std::size_t>(i)];
    if (v != 0 && v != 1) continue;
    const std::string n = std::to_string(i);
    showObj("danballs/danball_open" + n, v == 1);
    showObj("danballs/danball_close" + n, v == 0);
    showObj("danballs/INPUT_BUTTON_EVENT_" + std::to_string(EVENT_BOX0 + i), v == 0);
  }
  // Value 2 hides the can and its target just as 0 does, so a taken can does not reappear in the
  // open box.
  showObj("nekokan", s.obj_nekokan == 1);
  showObj("INPUT_BUTTON_EVENT_6", s.obj_nekokan == 1);
  // One field drives both dish and cat, so the redraw that fills the dish also gets the cat up and
  // removes the drop target.
  switch (s.obj_esa) {
    case 0:
      showObj("esa_on", false);
      showObj("esa_off", true);
      showObj("INPUT_BUTTON_EVENT_8", true);
      showObj("neko_goron", true);
      showObj("neko_taberu", false);
      break;
    case 1:
      showObj("esa_on", true);
      showObj("esa_off", false);
      showObj("INPUT_BUTTON_EVENT_8", false);
      showObj("neko_goron", false);
      showObj("neko_taberu", true);
      break;
    default:
      break;
  }
  if (s.obj_tatami == 0) showObj("tatami", true);
  else if (s.obj_tatami == 1) showObj("tatami", false);
  showObj("anim_tatami_move", s.obj_tatami_move != 0);
}

void Stage3Code::tapRules(std::int32_t e) {
  Statics& s = statics(world());
  if (e >= EVENT_BOX0 && e < EVENT_BOX0 + BOXES) {
    // Turns the event into a box index: event 2 is box 1, the losing one, and event 4 is box 3.
    const std::int32_t i = e - EVENT_BOX0;
    std::int32_t& box = s.obj_danballs[static_cast<std::size_t>(i)];
    // Without this return, another tap on box 3 would put obj_nekokan back from 2 to 1 and offer
    // the food again.
    if (box != 0) return;
    box = 1;
    if (i == BOX_YAKUZA) {
      after(0, "invoke_show_anim_yakuza_danball_in");
      playCode()->setGameoverTimer(GAMEOVER_TIME);
    } else if (i == BOX_NEKOKAN) {
      s.obj_nekokan = 1;
    }
  } else if (e == EVENT_NEKOKAN) {
    if (s.obj_nekokan == 1) {
      s.obj_nekokan = 2;
      giveItem(ITEM_ESA);
    }
  } else if (e == EVENT_TATAMI) {
    // updateObj does not switch target 7, so the rule itself has to refuse the tap while the cat
    // is on the mat or once the mat is gone.
    if (s.obj_tatami == 0 && s.obj_esa == 1) {
      s.obj_tatami = 1;
      giveItem(ITEM_TATAMI);
    }
  } else if (e == EVENT_EXIT) {
    // The hero throws himself down whether or not the mat is there to carry him.
    after(0, "invoke_show_anim_man_front_down");
    // With the mat, the slide starts at 2 s, the yakuza runs in at 4 s and the stage clears at 7
    // s. Without it, he arrives at 2 s and the stage is lost at 5 s.
    if (s.obj_tatami_move != 0) {
      after(2, "invoke_play_anim_tatami_move");
      after(4, "invoke_show_anim_yakuza_run_move");
      playCode()->setClearTimer(CLEAR_TIME);
    } else {
      after(2, "invoke_show_anim_yakuza_run_move_stop");
      playCode()->setGameoverTimer(GAMEOVER_TIME);
    }
  }
}

void Stage3Code::dropRules(std::int32_t t, std::int32_t item) {
  Statics& s = statics(world());
  // Item and state are both tested before anything is removed, so a wrong item or a second helping
  // changes nothing here.
  if (dropMatches(t, item, EVENT_DISH, ITEM_ESA) && s.obj_esa == 0) {
    playCode()->removeItem(ITEM_ESA);
    s.obj_esa = 1;
  } else if (dropMatches(t, item, EVENT_EXIT, ITEM_TATAMI) && s.obj_tatami_move == 0) {
    playCode()->removeItem(ITEM_TATAMI);
    s.obj_tatami_move = 1;
  }
}

void Stage3Code::invoke_play_anim_tatami_move() { playObj("anim_tatami_move", "tatami_move"); }

}  // namespace escape
