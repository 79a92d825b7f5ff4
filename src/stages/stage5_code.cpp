/*
 * Plays the fifth stage by moving stones from pipes to boards and then judging which pipe the hero
 * enters. A pipe's first tap yields its stone and the next one starts a crawl, with obj_dokan_red
 * deciding whether the middle pipe means escapeScene or stuckScene. Both scenes are queued by
 * name, and their hide call comes back through hideCrawl, which records a stuck hero. dropRules
 * lowers the boards and sets the red flag.
 */
#include "stages/stage5_code.h"

#include <algorithm>
#include <cstddef>

#include "platform/world.h"
#include "play/play_code.h"

namespace escape {

namespace {

const std::string kCrawl = "anim_man_osiri_loop";
// A pipe digit is appended to these prefixes, so pipe 1 hides through
// "invoke_hide_anim_man_osiri_loop1"; the result must match a name in the methods table.
const std::string kShowCrawl = "invoke_show_anim_man_osiri_loop";
const std::string kHideCrawl = "invoke_hide_anim_man_osiri_loop";

std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

}  // namespace

Stage5Code::Statics& Stage5Code::statics(World& w) { return w.state<Statics>(); }

StageScript::Links& Stage5Code::links() { return statics(world()); }

std::span<const Method> Stage5Code::methods() const {
  // invoke_to_right is inherited, not declared in this class; it is listed because escapeScene
  // schedules it by name.
  static constexpr Method table[] = {
      ESCAPE_METHOD(Stage5Code, invoke_hide_anim_man_osiri_loop0),
      ESCAPE_METHOD(Stage5Code, invoke_hide_anim_man_osiri_loop1),
      ESCAPE_METHOD(Stage5Code, invoke_hide_anim_man_osiri_loop2),
      ESCAPE_METHOD(Stage5Code, invoke_to_right),
  };
  return table;
}

void Stage5Code::init() {
  Statics& s = statics(world());
  logInit(STAGE);
  s.obj_dokan.fill(0);
  s.obj_floor.fill(0);
  s.obj_dokan_red = 0;
  for (std::int32_t i = 0; i < PIPES; ++i) showObj(kCrawl + std::to_string(i), false);
  showObj("anim_yakuza_run_move", false);
  showObj("anim_yakuza_run_move_stop", false);
  showObj("anim_man_dokan_up", false);
  updateObj();
}

void Stage5Code::updateObj() {
  Statics& s = statics(world());
  for (std::int32_t i = 0; i < PIPES; ++i) {
    const std::string n = std::to_string(i);
    const std::string target = "INPUT_BUTTON_EVENT_" + n;
    switch (s.obj_dokan[at(i)]) {
      case 0:
        showObj("stone" + n, true);
        showObj("man_leg" + n, false);
        showObj(target, true);
        break;
      // An open pipe keeps its target, since the next tap sends the hero in; only state 2 removes
      // it.
      case 1:
        showObj("stone" + n, false);
        showObj("man_leg" + n, false);
        showObj(target, true);
        break;
      case 2:
        showObj("stone" + n, false);
        showObj("man_leg" + n, true);
        showObj(target, false);
        break;
      default:
        break;
    }
  }
  for (std::int32_t j = 0; j < BOARDS; ++j) {
    const std::string n = std::to_string(j);
    const std::string target = "INPUT_BUTTON_EVENT_" + std::to_string(FIRST_BOARD + j);
    switch (s.obj_floor[at(j)]) {
      case 0:
        showObj("floor_up" + n, true);
        showObj("floor_down" + n, false);
        showObj(target, true);
        break;
      case 1:
        showObj("floor_up" + n, false);
        showObj("floor_down" + n, true);
        showObj(target, false);
        break;
      default:
        break;
    }
  }
  showObj("dokan_red", s.obj_dokan_red != 0);
}

void Stage5Code::tapRules(std::int32_t e) {
  // Board events 3 to 5 have no tap action, and the check also keeps e a valid index into
  // obj_dokan.
  if (e < 0 || e >= PIPES) return;
  Statics& s = statics(world());
  std::int32_t& pipe = s.obj_dokan[at(e)];
  if (pipe == 0) {
    pipe = 1;
    giveItem(ITEM_STONE + e);
  } else if (e == RED_PIPE && pipe == 1 && s.obj_dokan_red == 1) {
    escapeScene();
  } else if (pipe == 1) {
    stuckScene(e);
  }
}

// The crawl runs from 0 to 2 s, the page turns at 3 s, the hero climbs out at 4 s, the yakuza
// comes at 6 s and the stage clears at 8 s.
void Stage5Code::escapeScene() {
  const std::string n = std::to_string(RED_PIPE);
  after(0, kShowCrawl + n);
  after(2, kHideCrawl + n);
  after(3, "invoke_to_right");
  after(4, "invoke_show_anim_man_dokan_up");
  after(6, "invoke_show_anim_yakuza_run_move");
  playCode()->setClearTimer(CLEAR_TIME);
}

// The pipe's state stays 1 until the hide call at 2 s; the yakuza follows at 4 s and the loss at 7
// s.
void Stage5Code::stuckScene(std::int32_t i) {
  const std::string n = std::to_string(i);
  after(0, kShowCrawl + n);
  after(2, kHideCrawl + n);
  after(4, "invoke_show_anim_yakuza_run_move_stop");
  playCode()->setGameoverTimer(GAMEOVER_TIME);
}

void Stage5Code::dropRules(std::int32_t t, std::int32_t item) {
  Statics& s = statics(world());
  const std::int32_t j = t - FIRST_BOARD;
  // The range tests come first, so obj_floor is not indexed with a target that is no board; target
  // 4 gives j = 1.
  if (j >= 0 && j < BOARDS && s.obj_floor[at(j)] == 0) {
    for (std::int32_t stone = ITEM_STONE; stone < ITEM_STONE + PIPES; ++stone) {
      // Passing t as the wanted target leaves only the stone to be decided, which is why any stone
      // fits any board.
      if (!dropMatches(t, item, t, stone)) continue;
      playCode()->removeItem(stone);
      s.obj_floor[at(j)] = 1;
      // One drop uses up one stone and lowers one board.
      break;
    }
  }
  if (std::all_of(s.obj_floor.begin(), s.obj_floor.end(), [](std::int32_t f) { return f == 1; })) s.obj_dokan_red = 1;
}

void Stage5Code::hideCrawl(std::int32_t i) {
  Statics& s = statics(world());
  showObj(kCrawl + std::to_string(i), false);
  // Returning here leaves the red pipe at state 1, so updateObj does not draw legs in it during
  // the escape.
  if (i == RED_PIPE && s.obj_dokan_red != 0) return;  // the escape: he is through, no legs show
  s.obj_dokan[at(i)] = 2;
  updateObj();
}

// A delayed call is given only a name, so each pipe needs its own method to carry its index.
void Stage5Code::invoke_hide_anim_man_osiri_loop0() { hideCrawl(0); }
void Stage5Code::invoke_hide_anim_man_osiri_loop1() { hideCrawl(1); }
void Stage5Code::invoke_hide_anim_man_osiri_loop2() { hideCrawl(2); }

}  // namespace escape
