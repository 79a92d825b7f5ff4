/*
 * Runs the second stage as a small state machine: tapRules and dropRules change the integers in
 * Statics, and updateObj turns them into shown and hidden objects. A dial tap leads to checkMemos,
 * whose match sets down, and the door tap starts the winning scene only after that. The tissues
 * uncover the number for the player, but no rule tests whether it has been uncovered. init must
 * fill Statics before updateObj draws from it.
 */
#include "stages/stage2_code.h"

#include <string>

#include "platform/world.h"
#include "play/play_code.h"

namespace escape {

Stage2Code::Statics& Stage2Code::statics(World& w) { return w.state<Statics>(); }

StageScript::Links& Stage2Code::links() { return statics(world()); }

std::span<const StageScript::SceneStep> Stage2Code::sceneSteps() const {
  // The first string must stay identical to the one checkMemos passes to after, since that name
  // ties the two together.
  static constexpr SceneStep steps[] = {{"invoke_play_anim_ana_open_close", "anim_ana_open_close", true}};
  return steps;
}

std::span<const Method> Stage2Code::methods() const {
  static constexpr Method table[] = {
      ESCAPE_METHOD(Stage2Code, invoke_play_anim_yakuza_front_down),
  };
  return table;
}

void Stage2Code::init() {
  Statics& s = statics(world());
  logInit(STAGE);
  s.obj_door = 1;
  s.obj_senmendai = 0;
  s.obj_tissues.fill(0);
  s.obj_memos = START_DIGITS;
  s.count = 0;
  s.down = 0;
  showObj("anim_ana_open_close", false);
  showObj("anim_man_door_run_loop", false);
  updateObj();
}

void Stage2Code::updateObj() {
  Statics& s = statics(world());
  if (s.obj_door == 1) {
    showObj("door_open", true);
    showObj("door_close", false);
  }
  switch (s.obj_senmendai) {
    case 0:
      showObj("senmendai_smoke", true);
      showObj("senmendai_num", false);
      break;
    case 1:
      showObj("senmendai_smoke", false);
      showObj("senmendai_num", true);
      break;
    default:
      break;
  }
  for (std::int32_t i = 0; i < TISSUES; ++i) {
    std::int32_t v = s.obj_tissues[static_cast<std::size_t>(i)];
    // A value other than 0 or 1 leaves the tissue and its target as they were.
    if (v != 0 && v != 1) continue;
    showObj("tissue" + std::to_string(i), v == 0);
    showObj("INPUT_BUTTON_EVENT_" + std::to_string(EVENT_TISSUE0 + i), v == 0);
  }
  for (std::int32_t j = 0; j < DIALS; ++j) {
    const std::string dial = "memo" + std::to_string(j) + "/memo_num";
    // All ten digits are hidden first, so a dial turned from 3 to 4 does not keep showing the 3.
    for (std::int32_t k = 0; k <= 9; ++k) showObj(dial + std::to_string(k), false);
    std::int32_t digit = s.obj_memos[static_cast<std::size_t>(j)];
    if (digit >= 0 && digit <= 9) showObj(dial + std::to_string(digit), true);
  }
}

void Stage2Code::tapRules(std::int32_t e) {
  Statics& s = statics(world());
  if (e == EVENT_DOOR) {
    if (s.down == 1 && s.obj_door == 1) {
      after(0, "invoke_show_anim_man_door_run_loop");
      after(2, "invoke_hide_anim_man_door_run_loop");
      playCode()->setClearTimer(CLEAR_TIME);
    }
  } else if (e >= EVENT_TISSUE0 && e < EVENT_TISSUE0 + TISSUES) {
    const std::int32_t i = e - EVENT_TISSUE0;
    std::int32_t& tissue = s.obj_tissues[static_cast<std::size_t>(i)];
    if (tissue == 0) {
      tissue = 1;
      giveItem(ITEM_TISSUE0 + i);
    }
  } else if (e >= EVENT_DIAL0 && e < EVENT_DIAL0 + DIALS) {
    // The dials lock once down is 1, so the solved code cannot be turned away and checkMemos
    // cannot start the scene twice.
    if (s.down == 0) {
      std::int32_t& digit = s.obj_memos[static_cast<std::size_t>(e - EVENT_DIAL0)];
      digit += 1;
      // Dials only climb and wrap from 9 to 0, so dial 2 needs seven taps to get from 3 to 0.
      if (digit == 10) digit = 0;
      checkMemos();
    }
  }
}

void Stage2Code::checkMemos() {
  Statics& s = statics(world());
  // All four digits must match at once; from 3, 9, 3, 4 that takes at least 2 + 7 + 7 + 4 = 20
  // taps.
  if (s.obj_memos != CODE) return;
  s.down = 1;
  after(0, "invoke_play_anim_ana_open_close");
  after(2, "invoke_play_anim_yakuza_front_down");
  playCode()->setWaitTimer(WAIT_TIME);
}

void Stage2Code::dropRules(std::int32_t t, std::int32_t item) {
  Statics& s = statics(world());
  for (std::int32_t i = 0; i < TISSUES; ++i) {
    const std::int32_t id = ITEM_TISSUE0 + i;
    if (dropMatches(t, item, EVENT_SENMENDAI, id) && s.obj_senmendai == 0) {
      playCode()->removeItem(id);
      s.count += 1;
      // Any order of tissues works, as only their number counts; at 4 the state becomes 1 and the
      // test above refuses further drops.
      if (s.count == TISSUES) s.obj_senmendai = 1;
      return;
    }
  }
}

void Stage2Code::invoke_play_anim_yakuza_front_down() { playObj("anim_yakuza_front_down", "yakuza_front_down"); }

}  // namespace escape
