// Stage 11 played through the real frame loop on its own template: the tissues on the smudged wall
// memo, the four dials from 0-9-1-7 to 4-9-8-9, the flood (the view to the toilet and back, five
// overflow steps, the wave, the landlord swept off) while play is held, the two door taps and the
// clear screen at 4 s; the window and a box in the toilet that lose the stage after 3 s; the moves
// that are ignored, the tissues flushed away, a full inventory, a retry, and the room's layout.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "stage_fixture.h"
#include "stages/stage11_code.h"

namespace escape::testing {
namespace {

using Memos = std::array<std::int32_t, 4>;

std::string boxTarget(int i) { return "danballs/" + event(i + 2); }

struct Stage11 : StageFixture<Stage11Code, 11> {
  std::vector<PageTarget> targets() const override {
    std::vector<PageTarget> out = eventTargets({kCenter, kRight});
    for (int i = 0; i < 4; ++i) out.push_back({boxTarget(i), kRight});
    for (const PageTarget& t : eventTargets({kCenter, kCenter, kCenter, kCenter, kLeft, kLeft, kLeft}, 6))
      out.push_back(t);
    return out;
  }
  // The objects of the room's state fields, shown ones listed (the digits, the overflow and the
  // scenes have their own).
  std::vector<std::string> shownObjects() override {
    return shownAmong({"door_close", "door_open", "mado_side_close1", "mado_side_open1", "toire", "toire_danball_in",
                       "tissue", "wall_memo", "wall_memo_smoke", "ooya_front"});
  }
  void tapAndClose(const std::string& name) {
    g.tap(obj(name));
    closePopup();
  }
  // Taps dial i n times (the dials are on the centre page).
  void turn(int i, int n) {
    toPage(PlayCode::PAGE_CENTER);
    for (int k = 0; k < n; ++k) g.tap(obj(event(6 + i)));
  }
  // From the start reading 0-9-1-7 to 4-9-8-9; returns right after the frame of the last tap.
  void setCode() {
    turn(0, 4);
    turn(2, 7);
    turn(3, 2);
  }
  // The flood played out and play live again; the slides of its two page turns hold it 1 s longer.
  void flood() {
    setCode();
    g.frames(framesToZero(Stage11Code::FLOOD_TIME + 2 * PlayCode::kPageSlideWait) + 2);
  }
  void takeTissue() {
    toPage(PlayCode::PAGE_LEFT);
    tapAndClose(event(11));
  }
  void takeBoxes() {
    toPage(PlayCode::PAGE_RIGHT);
    for (int i = 0; i < 4; ++i) tapAndClose(boxTarget(i));
  }
  // The digit each dial shows, from the shown digit objects; -1 when not exactly one is shown.
  Memos shownDigits() {
    Memos out{};
    for (int i = 0; i < 4; ++i) {
      int digit = -1, count = 0;
      for (int j = 0; j < 10; ++j)
        if (shown("memo" + std::to_string(i) + "/memo_num" + std::to_string(j))) digit = j, ++count;
      out[static_cast<std::size_t>(i)] = count == 1 ? digit : -1;
    }
    return out;
  }
  // The overflow step shown: n for "toire_afure" + (n - 1), 0 for none, -1 when several are shown.
  int shownAfure() {
    int step = 0;
    for (int n = 0; n < 5; ++n)
      if (shown("toire_afures/toire_afure" + std::to_string(n))) step = step ? -1 : n + 1;
    return step;
  }
  std::vector<std::string> shownScenes() {
    return shownAmong({"anim_man_door_run_loop", "anim_yakuza_mado_in", "anim_ooya_run_move_stop", "anim_nami",
                       "anim_ooya_front_wave"});
  }
};

const std::vector<std::string> kStartObjects{"door_close", "mado_side_close1", "toire", "tissue", "wall_memo_smoke",
                                             "ooya_front"};

TEST_F(Stage11, StartsWithTheLandlordAtTheDoorAndTheDialsAt0917) {
  EXPECT_TRUE(g.world->log().contains("stage 11 init..."));
  EXPECT_EQ(st().obj_memos, (Memos{0, 9, 1, 7}));
  EXPECT_EQ(shownDigits(), (Memos{0, 9, 1, 7}));
  EXPECT_EQ(st().obj_danballs, (Memos{0, 0, 0, 0}));
  EXPECT_EQ(st().obj_ooya_front, 0);
  EXPECT_EQ(st().obj_toire_afure, 0);
  EXPECT_EQ(shownObjects(), kStartObjects);
  EXPECT_EQ(shownAfure(), 0);
  EXPECT_TRUE(shownScenes().empty());
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(shown("danballs/danball_open" + std::to_string(i)));
  for (int n = 0; n <= 12; ++n) EXPECT_TRUE(shown(n >= 2 && n <= 5 ? boxTarget(n - 2) : event(n))) << n;
}

TEST_F(Stage11, EachDialTurnsOneDigitAndWrapsFromNineToZero) {
  struct Case {
    int dial;
    int taps;
    Memos expected;
  };
  const Case cases[] = {
      {0, 1, {1, 9, 1, 7}},  {0, 10, {0, 9, 1, 7}}, {1, 1, {0, 0, 1, 7}},
      {2, 9, {0, 9, 0, 7}},  {3, 3, {0, 9, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("dial " + std::to_string(c.dial) + " x" + std::to_string(c.taps));
    enter();
    turn(c.dial, c.taps);
    EXPECT_EQ(st().obj_memos, c.expected);
    EXPECT_EQ(shownDigits(), c.expected);
    EXPECT_EQ(play().wait_timer, 0);
  }
}

TEST_F(Stage11, TheCodeCountsOnlyWhenADialTapReachesIt) {
  // 4-9-8-9 passed through on the way: the second dial leaves 9 and comes back after ten taps.
  turn(0, 4);
  turn(2, 7);
  turn(1, 1);
  turn(3, 2);
  EXPECT_EQ(st().obj_memos, (Memos{4, 0, 8, 9}));
  EXPECT_EQ(play().wait_timer, 0);
  turn(1, 9);
  EXPECT_EQ(st().obj_memos, (Memos{4, 9, 8, 9}));
  EXPECT_GT(play().wait_timer, 0) << "the tap that reached the code started the flood";
}

TEST_F(Stage11, PlayedThroughToTheClearScreen) {
  // 1. The tissues wipe the wall memo.
  takeTissue();
  EXPECT_EQ(play().items[0], Stage11Code::ITEM_TISSUE);
  EXPECT_FALSE(shown("tissue"));
  EXPECT_FALSE(shown(event(11)));
  drag(slot(0), at(event(12)));
  EXPECT_TRUE(g.world->log().contains("event_grab:12"));
  EXPECT_TRUE(g.world->log().contains("playCode.release:2"));
  EXPECT_EQ(st().obj_wall, 1);
  EXPECT_EQ(play().items[0], -1);
  EXPECT_EQ(shownAmong({"wall_memo", "wall_memo_smoke", "INPUT_BUTTON_EVENT_12"}),
            (std::vector<std::string>{"wall_memo"}));

  // 2. The dials to the code: the flood and the held play.
  setCode();
  EXPECT_EQ(st().obj_memos, (Memos{4, 9, 8, 9}));
  EXPECT_FLOAT_EQ(play().wait_timer, 17 - kDt);
  EXPECT_EQ(play().page, PlayCode::PAGE_CENTER);
  int t = 1;  // frames since the code's frame
  auto until = [&](float seconds) {
    int n = framesToZero(seconds) - t;
    g.frames(n);
    t += n;
  };
  // At 1 s the view turns to the toilet, which overflows in five steps up to 3 s.
  until(1.0f - 2 * kDt);
  EXPECT_EQ(play().page, PlayCode::PAGE_CENTER);
  EXPECT_EQ(shownAfure(), 0);
  until(1.0f + 2 * kDt);
  EXPECT_EQ(play().page, PlayCode::PAGE_LEFT);
  EXPECT_EQ(st().obj_toire_afure, 1);
  EXPECT_EQ(shownAfure(), 1);
  for (int step = 2; step <= 5; ++step) {
    const float at = 1.0f + 0.5f * static_cast<float>(step - 1);
    until(at - 2 * kDt);
    EXPECT_EQ(st().obj_toire_afure, step - 1);
    until(at + 2 * kDt);
    EXPECT_EQ(st().obj_toire_afure, step);
    EXPECT_EQ(shownAfure(), step);
  }
  // At 4 s back to the door, and the wave.
  until(4.0f - 2 * kDt);
  EXPECT_TRUE(shownScenes().empty());
  until(4.0f + 2 * kDt);
  EXPECT_EQ(play().page, PlayCode::PAGE_CENTER);
  EXPECT_EQ(shownScenes(), (std::vector<std::string>{"anim_nami"}));
  EXPECT_TRUE(playing("anim_nami"));
  // At 8 s the landlord is swept away.
  until(8.0f - 2 * kDt);
  EXPECT_TRUE(shown("ooya_front"));
  until(8.0f + 2 * kDt);
  EXPECT_EQ(st().obj_ooya_front, 1);
  EXPECT_FALSE(shown("ooya_front"));
  EXPECT_EQ(shownScenes(), (std::vector<std::string>{"anim_nami", "anim_ooya_front_wave"}));
  EXPECT_TRUE(playing("anim_ooya_front_wave"));
  // Play stays held 17 s, counted while no page slides: 18 s in all.
  until(18.0f - 3 * kDt);
  EXPECT_GT(play().wait_timer, 0);
  g.tap(obj(event(0)));
  EXPECT_EQ(st().obj_door, 0) << "held";
  t += 2;
  until(18.0f + 2 * kDt);
  EXPECT_EQ(play().wait_timer, 0);
  EXPECT_EQ(shownAfure(), 5) << "the toilet stays overflowed";

  // 3. The door: one tap opens it...
  g.tap(obj(event(0)));
  EXPECT_EQ(st().obj_door, 1);
  EXPECT_EQ(shownAmong({"door_close", "door_open", "INPUT_BUTTON_EVENT_0"}),
            (std::vector<std::string>{"door_open", "INPUT_BUTTON_EVENT_0"}));
  EXPECT_EQ(play().clear_timer, 0);
  // ...the next runs out: the run at 0 s, hidden at 2 s, the clear screen at 4 s.
  g.tap(obj(event(0)));
  EXPECT_FLOAT_EQ(play().clear_timer, 4 - kDt);
  g.frame();
  EXPECT_TRUE(shown("anim_man_door_run_loop"));
  EXPECT_TRUE(playing("anim_man_door_run_loop"));
  g.frames(framesToZero(2) - 3);
  EXPECT_TRUE(shown("anim_man_door_run_loop"));
  g.frames(3);
  EXPECT_FALSE(shown("anim_man_door_run_loop"));
  // The tap's frame, the frame after, then 2 s.
  expectScreenAfter(4, MainProcessCode::STATE_SUCCESS, 1 + 1 + framesToZero(2));
}

TEST_F(Stage11, AfterTheFloodTheDialsAreDeadAndTheCodeCannotFireAgain) {
  flood();
  ASSERT_EQ(st().obj_ooya_front, 1);
  turn(1, 10);  // away from the code and back onto it
  turn(0, 3);
  EXPECT_EQ(st().obj_memos, (Memos{4, 9, 8, 9}));
  EXPECT_EQ(shownDigits(), (Memos{4, 9, 8, 9}));
  EXPECT_EQ(play().wait_timer, 0);
  EXPECT_EQ(st().obj_toire_afure, 5);
}

TEST_F(Stage11, TheDoorIgnoresTapsWhileTheLandlordBlocksIt) {
  turn(0, 4);
  turn(2, 7);
  for (int k = 0; k < 3; ++k) g.tap(obj(event(0)));
  EXPECT_EQ(st().obj_door, 0);
  EXPECT_EQ(play().clear_timer, 0);
  EXPECT_TRUE(shown("door_close"));
}

// The window loses from any point before the escape.
TEST_F(Stage11, TheWindowLetsTheYakuzaInAndMisses) {
  struct Case {
    const char* name;
    std::function<void(Stage11&)> setup;
  };
  const std::vector<Case> cases{
      {"at the start", [](Stage11&) {}},
      {"with every box and the tissues in hand",
       [](Stage11& t) {
         t.takeTissue();
         t.takeBoxes();
       }},
      {"with the door open after the flood",
       [](Stage11& t) {
         t.flood();
         t.g.tap(t.obj(event(0)));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reenter();
    c.setup(*this);
    toPage(PlayCode::PAGE_RIGHT);
    g.tap(obj(event(1)));
    EXPECT_EQ(st().obj_mado, 1);
    EXPECT_EQ(shownAmong({"mado_side_close1", "mado_side_open1", "INPUT_BUTTON_EVENT_1"}),
              (std::vector<std::string>{"mado_side_open1", "INPUT_BUTTON_EVENT_1"}));
    EXPECT_FLOAT_EQ(play().gameover_timer, 3 - kDt);
    g.frame();  // after 0 s
    EXPECT_TRUE(shown("anim_yakuza_mado_in"));
    EXPECT_TRUE(playing("anim_yakuza_mado_in"));
    EXPECT_EQ(play().clear_timer, 0);
    expectScreenAfter(3, MainProcessCode::STATE_MISS, 1 + 1);
  }
}

// A box in the toilet before the flood: the landlord comes running; any of the four.
TEST_F(Stage11, ABoxInTheToiletBringsTheLandlordAndMisses) {
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("box " + std::to_string(i));
    reenter();
    takeBoxes();
    toPage(PlayCode::PAGE_LEFT);
    drag(slot(i), at(event(10)));
    EXPECT_TRUE(g.world->log().contains("playCode.release:" + std::to_string(27 + i)));
    EXPECT_EQ(st().obj_toire, 1);
    EXPECT_EQ(play().items[static_cast<std::size_t>(i)], -1);
    EXPECT_EQ(slotOf(27 + (i + 1) % 4), (i + 1) % 4) << "the other boxes stay";
    EXPECT_EQ(shownAmong({"toire", "toire_danball_in"}), (std::vector<std::string>{"toire_danball_in"}));
    EXPECT_FLOAT_EQ(play().gameover_timer, 3 - kDt);
    g.frame();  // after 0 s
    EXPECT_TRUE(shown("anim_ooya_run_move_stop"));
    EXPECT_TRUE(playing("anim_ooya_run_move_stop"));
    EXPECT_TRUE(shown("ooya_front")) << "the landlord at the door is a state of its own";
    EXPECT_EQ(play().clear_timer, 0);
    expectScreenAfter(3, MainProcessCode::STATE_MISS, 1 + 1);
  }
}

TEST_F(Stage11, AfterTheOverflowTheToiletIgnoresBoxes) {
  takeBoxes();
  flood();
  toPage(PlayCode::PAGE_LEFT);
  drag(slot(0), at(event(10)));
  EXPECT_TRUE(g.world->log().contains("event_grab:10"));
  EXPECT_EQ(play().items[0], 27);
  EXPECT_EQ(st().obj_toire, 0);
  EXPECT_EQ(play().gameover_timer, 0);
  EXPECT_FALSE(shown("anim_ooya_run_move_stop"));
}

TEST_F(Stage11, TheTissuesFlushedAwayLeaveTheMemoSmudgedButTheDialsWork) {
  takeTissue();
  drag(slot(0), at(event(10)));
  EXPECT_EQ(play().items[0], -1);
  EXPECT_EQ(st().obj_wall, 0);
  EXPECT_EQ(st().obj_toire, 0);
  EXPECT_EQ(play().gameover_timer, 0);
  EXPECT_EQ(shownObjects(), (std::vector<std::string>{"door_close", "mado_side_close1", "toire",
                                                           "wall_memo_smoke", "ooya_front"}));
  flood();
  EXPECT_EQ(st().obj_ooya_front, 1);
}

TEST_F(Stage11, DropsWithoutARuleLeaveTheItemInItsSlot) {
  takeTissue();
  takeBoxes();
  EXPECT_EQ(play().items, (std::array<std::int32_t, 5>{2, 27, 28, 29, 30})) << "five items, five slots";
  struct Case {
    const char* name;
    std::int32_t page;
    int slot;
    std::string onto;
  };
  const Case cases[] = {
      {"a box on the wall memo", PlayCode::PAGE_LEFT, 1, event(12)},
      {"the tissues on the window", PlayCode::PAGE_RIGHT, 0, event(1)},
      {"the tissues on the door", PlayCode::PAGE_CENTER, 0, event(0)},
      {"a box on a dial", PlayCode::PAGE_CENTER, 2, event(6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    toPage(c.page);
    drag(slot(c.slot), at(c.onto));
    EXPECT_EQ(play().items, (std::array<std::int32_t, 5>{2, 27, 28, 29, 30}));
    EXPECT_EQ(st().obj_wall, 0);
    EXPECT_EQ(st().obj_mado, 0);
    EXPECT_EQ(st().obj_door, 0);
    EXPECT_EQ(st().obj_memos, (Memos{0, 9, 1, 7})) << "a drop is not a tap";
    EXPECT_EQ(play().gameover_timer, 0);
  }
}

TEST_F(Stage11, TheTissuesAndTheBoxesAreTakenOnce) {
  takeTissue();
  takeBoxes();
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(shown("danballs/danball_open" + std::to_string(i)));
    EXPECT_FALSE(shown(boxTarget(i)));
    obj(boxTarget(i)).setActive(true);
    g.tap(obj(boxTarget(i)));
    EXPECT_FALSE(play().popup_item);
  }
  toPage(PlayCode::PAGE_LEFT);
  obj(event(11)).setActive(true);
  g.tap(obj(event(11)));
  EXPECT_FALSE(play().popup_item);
  EXPECT_EQ(st().obj_danballs, (Memos{1, 1, 1, 1}));
  EXPECT_EQ(play().items, (std::array<std::int32_t, 5>{2, 27, 28, 29, 30}));
}

TEST_F(Stage11, ARetryStartsFromTheBeginning) {
  takeTissue();
  drag(slot(0), at(event(12)));
  takeBoxes();
  flood();
  g.tap(obj(event(0)));
  leave();
  enter();
  EXPECT_EQ(st().obj_door, 0);
  EXPECT_EQ(st().obj_danballs, (Memos{0, 0, 0, 0}));
  EXPECT_EQ(st().obj_tissue, 0);
  EXPECT_EQ(st().obj_wall, 0);
  EXPECT_EQ(st().obj_memos, (Memos{0, 9, 1, 7}));
  EXPECT_EQ(st().obj_ooya_front, 0);
  EXPECT_EQ(st().obj_toire_afure, 0);
  EXPECT_EQ(shownObjects(), kStartObjects);
  EXPECT_EQ(shownDigits(), (Memos{0, 9, 1, 7}));
  EXPECT_EQ(shownAfure(), 0);
  EXPECT_TRUE(shownScenes().empty());
}

// ---- layout of the room

TEST_F(Stage11, EveryTapTargetIsReachableOnItsPageAndClearOfTheBannerAndTheOthers) { expectTargetsLaidOut(); }

}  // namespace
}  // namespace escape::testing
