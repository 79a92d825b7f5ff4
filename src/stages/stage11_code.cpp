/*
 * Handles a room with one way out and two losing moves, all recorded as fields in Statics. Dial
 * taps go through checkMemos, which queues a timed flood once the digits match; its delayed calls
 * raise obj_toire_afure and then set obj_ooya_front, the field that lets the door answer. Taps and
 * drops change fields and start timers, and updateObj derives the picture from the fields.
 * checkMemos looks at the digits alone, so the code works even if the wall memo was never wiped.
 */
#include "stages/stage11_code.h"

#include <string>

#include "platform/world.h"
#include "play/play_code.h"

namespace escape {

namespace {

constexpr std::int32_t kEventDoor = 0;
constexpr std::int32_t kEventMado = 1;
constexpr std::int32_t kEventDanballFirst = 2;  // box i is 2 + i
constexpr std::int32_t kEventMemoFirst = 6;     // dial i is 6 + i
constexpr std::int32_t kEventToire = 10;
constexpr std::int32_t kEventTissue = 11;
constexpr std::int32_t kEventWall = 12;

std::string target(std::int32_t n) { return "INPUT_BUTTON_EVENT_" + std::to_string(n); }

}  // namespace

Stage11Code::Statics& Stage11Code::statics(World& w) { return w.state<Statics>(); }

StageScript::Links& Stage11Code::links() { return statics(world()); }

std::span<const Method> Stage11Code::methods() const {
  // checkMemos queues these by name, the two page turns included, so the names here and its
  // strings must agree.
  static constexpr Method table[] = {
      ESCAPE_METHOD(Stage11Code, invoke_hide_obj_ooya_front),
      ESCAPE_METHOD(Stage11Code, invoke_to_left),
      ESCAPE_METHOD(Stage11Code, invoke_to_right),
      ESCAPE_METHOD(Stage11Code, invoke_toire_afure_count_up),
  };
  return table;
}

void Stage11Code::init() {
  Statics& s = statics(world());
  logInit(STAGE);
  s.obj_door = 0;
  s.obj_mado = 0;
  s.obj_danballs.fill(0);
  s.obj_toire = 0;
  s.obj_tissue = 0;
  s.obj_wall = 0;
  // From 0-9-1-7 the dials need 4, 0, 7 and 2 taps, 13 in all, to reach 4-9-8-9.
  s.obj_memos = MEMOS_START;
  s.obj_ooya_front = 0;
  s.obj_toire_afure = 0;
  // updateObj does not touch these five scene objects, so they have to be hidden here when the
  // stage restarts.
  showObj("anim_man_door_run_loop", false);
  showObj("anim_yakuza_mado_in", false);
  showObj("anim_ooya_run_move_stop", false);
  showObj("anim_nami", false);
  showObj("anim_ooya_front_wave", false);
  updateObj();
}

void Stage11Code::updateObj() {
  Statics& s = statics(world());
  if (s.obj_door == 0 || s.obj_door == 1) {
    showObj("door_close", s.obj_door == 0);
    showObj("door_open", s.obj_door == 1);
  }
  showObj("mado_side_close1", s.obj_mado == 0);
  showObj("mado_side_open1", s.obj_mado != 0);
  for (std::int32_t i = 0; i < DANBALL_COUNT; ++i) {
    const bool lying = s.obj_danballs[static_cast<std::size_t>(i)] == 0;
    showObj("danballs/danball_open" + std::to_string(i), lying);
    showObj("danballs/" + target(kEventDanballFirst + i), lying);
  }
  showObj("toire", s.obj_toire == 0);
  showObj("toire_danball_in", s.obj_toire != 0);
  showObj("tissue", s.obj_tissue == 0);
  showObj(target(kEventTissue), s.obj_tissue == 0);
  showObj("wall_memo", s.obj_wall != 0);
  showObj("wall_memo_smoke", s.obj_wall == 0);
  showObj(target(kEventWall), s.obj_wall == 0);
  for (std::int32_t i = 0; i < MEMO_COUNT; ++i) {
    const std::string dial = "memo" + std::to_string(i) + "/memo_num";
    // All ten digits go off before one comes on, so the digit shown before need not be remembered.
    // The stored value must stay within 0 to 9, the range cleared here.
    for (std::int32_t j = 0; j < 10; ++j) showObj(dial + std::to_string(j), false);
    showObj(dial + std::to_string(s.obj_memos[static_cast<std::size_t>(i)]), true);
  }
  showObj("ooya_front", s.obj_ooya_front == 0);
  // Step n shows picture n - 1 alone: none at 0, toire_afure2 at 3, toire_afure4 at 5. A value
  // outside the range leaves the pictures as they were.
  if (s.obj_toire_afure >= 0 && s.obj_toire_afure <= AFURE_STEPS) {
    for (std::int32_t n = 0; n < AFURE_STEPS; ++n)
      showObj("toire_afures/toire_afure" + std::to_string(n), n == s.obj_toire_afure - 1);
  }
}

void Stage11Code::tapRules(std::int32_t e) {
  Statics& s = statics(world());
  if (e == kEventMado) {
    // Only the first tap counts, so further taps cannot push the game-over timer back.
    if (s.obj_mado == 0) {
      s.obj_mado = 1;
      after(0, "invoke_show_anim_yakuza_mado_in");
      playCode()->setGameoverTimer(GAMEOVER_TIME);
    }
  } else if (e == kEventDoor) {
    // The door only answers once the landlord is gone: one tap opens it, the next runs out.
    if (s.obj_ooya_front == 1) {
      if (s.obj_door == 0) {
        s.obj_door = 1;
      } else if (s.obj_door == 1) {
        after(0, "invoke_show_anim_man_door_run_loop");
        after(2, "invoke_hide_anim_man_door_run_loop");
        playCode()->setClearTimer(CLEAR_TIME);
      }
    }
  } else if (e >= kEventDanballFirst && e < kEventDanballFirst + DANBALL_COUNT) {
    std::int32_t& box = s.obj_danballs[static_cast<std::size_t>(e - kEventDanballFirst)];
    if (box == 0) {
      box = 1;
      // Event 4, for example, is box 2 and gives item 27 + 4 - 2 = 29.
      giveItem(ITEM_DANBALL_FIRST + e - kEventDanballFirst);
    }
  } else if (e == kEventTissue) {
    if (s.obj_tissue == 0) {
      s.obj_tissue = 1;
      giveItem(ITEM_TISSUE);
    }
  } else if (e >= kEventMemoFirst && e < kEventMemoFirst + MEMO_COUNT) {
    // The dials turn only while the landlord still blocks the door.
    if (s.obj_ooya_front == 0) {
      std::int32_t& digit = s.obj_memos[static_cast<std::size_t>(e - kEventMemoFirst)];
      // The digit wraps from 9 to 0 and cannot go back, so a dial tapped one too far needs nine
      // more taps.
      digit = (digit + 1) % 10;
      checkMemos();
    }
  }
}

void Stage11Code::checkMemos() {
  // The arrays are compared element by element, so all four digits must match in order. The check
  // follows each counted dial tap, and the flood starts on the tap that completes the code.
  if (statics(world()).obj_memos != MEMOS_CODE) return;
  after(1, "invoke_to_left");
  // Five calls half a second apart take obj_toire_afure from 0 to 5. Their number has to equal
  // AFURE_STEPS: a sixth would give a value that updateObj does not draw.
  for (float t : {1.0f, 1.5f, 2.0f, 2.5f, 3.0f}) after(t, "invoke_toire_afure_count_up");
  after(4, "invoke_to_right");
  after(4, "invoke_show_anim_nami");
  after(8, "invoke_hide_obj_ooya_front");
  after(8, "invoke_show_anim_ooya_front_wave");
  // obj_ooya_front changes at 8 s, but the hold lasts 17 s and so also covers the scene that
  // starts at that moment.
  playCode()->setWaitTimer(FLOOD_TIME);
}

void Stage11Code::dropRules(std::int32_t t, std::int32_t item) {
  Statics& s = statics(world());
  if (t == kEventWall) {
    if (dropMatches(t, item, kEventWall, ITEM_TISSUE) && s.obj_wall == 0) {
      playCode()->removeItem(ITEM_TISSUE);
      s.obj_wall = 1;
    }
  } else if (t == kEventToire) {
    // A box in the toilet before the flood brings the landlord running; after it the toilet
    // ignores boxes.
    if (s.obj_toire == 0 && s.obj_toire_afure == 0) {
      // Each of items 27 to 30 is tried, so removeItem gets the number of the box that matched.
      for (std::int32_t box = ITEM_DANBALL_FIRST; box < ITEM_DANBALL_FIRST + DANBALL_COUNT; ++box) {
        if (dropMatches(t, item, kEventToire, box)) {
          playCode()->removeItem(box);
          s.obj_toire = 1;
          after(0, "invoke_show_anim_ooya_run_move_stop");
          playCode()->setGameoverTimer(GAMEOVER_TIME);
        }
      }
    }
    // The tissues flushed away before they wiped the memo.
    if (dropMatches(t, item, kEventToire, ITEM_TISSUE) && s.obj_wall == 0) playCode()->removeItem(ITEM_TISSUE);
  }
}


void Stage11Code::invoke_hide_obj_ooya_front() {
  // From here on tapRules answers the door and ignores the dials, so no tap can reach checkMemos
  // again.
  statics(world()).obj_ooya_front = 1;
  updateObj();
}


void Stage11Code::invoke_toire_afure_count_up() {
  statics(world()).obj_toire_afure += 1;
  updateObj();
}

}  // namespace escape
