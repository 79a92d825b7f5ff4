// Stage 2 played through the real frame loop on its own template: take the four tissues, wipe the
// washbasin clean with them, turn the four dials to 5608, watch the yakuza drop through the hole
// while play is held for 4 s, run out through the door; the scenes' timings and the fade to the
// clear screen at 4 s; the dials' counting and wrap; the code solved before any tissue; the moves
// whose guards fail; a retry; and the layout of the ten tap targets over three pages.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/sprite.h"
#include "stage_fixture.h"
#include "stages/stage2_code.h"

namespace escape::testing {
namespace {

struct Stage2 : StageFixture<Stage2Code, 2> {
  std::vector<PageTarget> targets() const override {
    return eventTargets({kCenter, kLeft, kCenter, kLeft, kRight, kRight, kCenter, kCenter, kCenter, kCenter});
  }
  // The objects whose visibility the stage sets or its scenes change, shown ones listed.
  std::vector<std::string> shownObjects() override {
    return shownAmong({"door_open", "door_close", "senmendai_smoke", "senmendai_num", "tissue0", "tissue1", "tissue2",
                       "tissue3", "INPUT_BUTTON_EVENT_0", "INPUT_BUTTON_EVENT_1", "INPUT_BUTTON_EVENT_2",
                       "INPUT_BUTTON_EVENT_3", "INPUT_BUTTON_EVENT_4", "INPUT_BUTTON_EVENT_5", "INPUT_BUTTON_EVENT_6",
                       "INPUT_BUTTON_EVENT_7", "INPUT_BUTTON_EVENT_8", "INPUT_BUTTON_EVENT_9", "anim_ana_open_close",
                       "anim_man_door_run_loop", "anim_yakuza_front_down"});
  }
  // The digit each dial shows, or -1 when it shows none or more than one.
  std::array<int, 4> digitsShown() {
    std::array<int, 4> out{};
    for (int j = 0; j < 4; ++j) {
      out[j] = -1;
      int count = 0;
      for (int k = 0; k < 10; ++k)
        if (shown("memo" + std::to_string(j) + "/memo_num" + std::to_string(k))) {
          out[j] = k;
          ++count;
        }
      if (count != 1) out[j] = -1;
    }
    return out;
  }
  void tapDial(int j, int times) {
    for (int i = 0; i < times; ++i) g.tap(obj(event(Stage2Code::EVENT_DIAL0 + j)));
  }
  // From 3, 9, 3, 4 to 5, 6, 0, 8; the last tap completes the code.
  void enterCode() {
    tapDial(0, 2);
    tapDial(1, 7);
    tapDial(2, 7);
    tapDial(3, 4);
  }
  void takeTissue(int i) {
    g.tap(obj(event(Stage2Code::EVENT_TISSUE0 + i)));
    closePopup();
  }
  // The code entered and the hole's hold waited out: the door is free.
  void yakuzaDown() {
    enterCode();
    g.frames(framesToZero(Stage2Code::WAIT_TIME));
    ASSERT_EQ(play().wait_timer, 0);
  }
  // Every field at its starting value and the room as init leaves it, the yakuza standing.
  void expectStartingState();
  AnimationPlayer& yakuza() { return *obj("anim_yakuza_front_down").get<AnimationPlayer>(); }
};

const std::vector<std::string> kStart{
    "door_open",            "senmendai_smoke",      "tissue0",
    "tissue1",              "tissue2",              "tissue3",
    "INPUT_BUTTON_EVENT_0", "INPUT_BUTTON_EVENT_1", "INPUT_BUTTON_EVENT_2",
    "INPUT_BUTTON_EVENT_3", "INPUT_BUTTON_EVENT_4", "INPUT_BUTTON_EVENT_5",
    "INPUT_BUTTON_EVENT_6", "INPUT_BUTTON_EVENT_7", "INPUT_BUTTON_EVENT_8",
    "INPUT_BUTTON_EVENT_9", "anim_yakuza_front_down"};

void Stage2::expectStartingState() {
  EXPECT_EQ(st().obj_door, 1);
  EXPECT_EQ(st().obj_senmendai, 0);
  EXPECT_EQ(st().obj_tissues, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(st().obj_memos, (std::array<std::int32_t, 4>{3, 9, 3, 4}));
  EXPECT_EQ(st().count, 0);
  EXPECT_EQ(st().down, 0);
  EXPECT_EQ(shownObjects(), kStart);
  EXPECT_EQ(digitsShown(), (std::array<int, 4>{3, 9, 3, 4}));
  EXPECT_TRUE(shown("anim_yakuza_front_down/stand"));
}

TEST_F(Stage2, StartsWithTheYakuzaAtTheOpenDoorAndTheDialsAt3934) {
  EXPECT_TRUE(g.world->log().contains("stage 2 init..."));
  expectStartingState();
  EXPECT_FALSE(yakuza().isPlaying()) << "the fall waits for the code";
  EXPECT_EQ(play().stageCode[2], play().objectStage->get<StageScript>());
  EXPECT_TRUE(frameButton(PlayCode::kLeftButtonPath).activeSelf());
  EXPECT_TRUE(frameButton(PlayCode::kRightButtonPath).activeSelf());
}

TEST_F(Stage2, PlayedThroughToTheClearScreen) {
  // 1. The four tissues, one popup each, items 2 to 5 in the first four slots.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    g.tap(obj(event(2 + i)));
    EXPECT_EQ(st().obj_tissues[i], 1);
    EXPECT_TRUE(play().popup_item);
    EXPECT_EQ(play().items[i], 2 + i);
    EXPECT_FALSE(shown("tissue" + std::to_string(i)));
    EXPECT_FALSE(shown(event(2 + i)));
    closePopup();
  }
  // 2. Onto the washbasin: three leave it steamed up, the fourth shows the code.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(shown("senmendai_smoke"));
    drag(slot(i), at(event(1)));
    EXPECT_TRUE(g.world->log().contains("event_grab:1"));
    EXPECT_TRUE(g.world->log().contains("playCode.release:" + std::to_string(2 + i)));
    EXPECT_EQ(st().count, i + 1);
    EXPECT_EQ(play().items[i], -1);
    EXPECT_EQ(st().obj_senmendai, i == 3 ? 1 : 0);
  }
  EXPECT_FALSE(shown("senmendai_smoke"));
  EXPECT_TRUE(shown("senmendai_num"));

  // 3. The dials; every tap before the last leaves the yakuza standing.
  tapDial(0, 2);
  tapDial(1, 7);
  tapDial(2, 7);
  tapDial(3, 3);
  EXPECT_EQ(digitsShown(), (std::array<int, 4>{5, 6, 0, 7}));
  EXPECT_EQ(st().down, 0);
  EXPECT_EQ(play().wait_timer, 0);
  // 4. The last tap opens the hole at once and holds play for 4 s.
  tapDial(3, 1);
  EXPECT_EQ(digitsShown(), (std::array<int, 4>{5, 6, 0, 8}));
  EXPECT_EQ(st().down, 1);
  EXPECT_FLOAT_EQ(play().wait_timer, 4 - kDt) << "started with 4 s and counted in the tap's own frame";
  g.frame();  // after 0 s
  EXPECT_TRUE(shown("anim_ana_open_close"));
  EXPECT_TRUE(playing("anim_ana_open_close"));
  EXPECT_FALSE(yakuza().isPlaying("yakuza_front_down"));
  g.frames(118);  // just before 2 s
  EXPECT_FALSE(yakuza().isPlaying("yakuza_front_down"));
  EXPECT_TRUE(shown("anim_yakuza_front_down/stand"));
  g.frames(2);
  EXPECT_TRUE(yakuza().isPlaying("yakuza_front_down"));
  EXPECT_TRUE(shown("anim_yakuza_front_down")) << "the yakuza's object stays shown; its clip is the fall";
  // The hold runs out 4 s after the tap; by then the yakuza is gone.
  const int held = 1 + 1 + 118 + 2;
  g.frames(framesToZero(4) - held - 1);
  EXPECT_GT(play().wait_timer, 0);
  g.frame();
  EXPECT_EQ(play().wait_timer, 0);
  EXPECT_FALSE(shown("anim_yakuza_front_down/stand"));
  EXPECT_FLOAT_EQ(obj("anim_yakuza_front_down/fall").get<Sprite>()->color.a, 0);

  // 5. Out through the door.
  g.tap(obj(event(0)));
  EXPECT_FLOAT_EQ(play().clear_timer, 4 - kDt);
  g.frame();  // after 0 s
  EXPECT_TRUE(shown("anim_man_door_run_loop"));
  EXPECT_TRUE(playing("anim_man_door_run_loop"));
  g.frames(118);  // just before 2 s
  EXPECT_TRUE(shown("anim_man_door_run_loop"));
  g.frames(2);
  EXPECT_FALSE(shown("anim_man_door_run_loop"));
  expectScreenAfter(4, MainProcessCode::STATE_SUCCESS, 1 + 1 + 118 + 2);
}

// Each dial counts on by one per tap, wraps from 9 to 0, and only that dial moves.
TEST_F(Stage2, ADialTapTurnsThatDialOnByOneAndNineWrapsToZero) {
  struct Case {
    int dial, taps;
    std::array<int, 4> digits;
  };
  const Case cases[] = {
      {1, 1, {3, 0, 3, 4}},   // dial 1 starts at 9: its first tap shows 0
      {0, 1, {4, 9, 3, 4}},
      {3, 6, {3, 9, 3, 0}},   // 4 on by 6 wraps to 0
      {2, 10, {3, 9, 3, 4}},  // a full turn comes back
      {2, 17, {3, 9, 0, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("dial " + std::to_string(c.dial) + " x" + std::to_string(c.taps));
    enter();
    tapDial(c.dial, c.taps);
    EXPECT_EQ(digitsShown(), c.digits);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(st().obj_memos[j], c.digits[j]);
    EXPECT_EQ(st().down, 0);
  }
}

TEST_F(Stage2, TheCodeEnteredBeforeAnyTissueSolvesTheStageJustTheSame) {
  enterCode();
  EXPECT_EQ(st().down, 1);
  EXPECT_EQ(st().obj_senmendai, 0);
  EXPECT_TRUE(shown("senmendai_smoke"));
  g.frames(framesToZero(4));
  g.tap(obj(event(0)));
  EXPECT_GT(play().clear_timer, 0);
}

// The code is checked after every tap, so passing over it on the way counts: 5608 shown once is enough.
TEST_F(Stage2, TheCodeIsCheckedAfterEveryDialTap) {
  tapDial(0, 2);
  tapDial(1, 7);
  tapDial(3, 4);
  EXPECT_EQ(st().down, 0);
  tapDial(2, 6);  // 3 -> 9: not yet
  EXPECT_EQ(st().down, 0);
  tapDial(2, 1);  // 9 -> 0
  EXPECT_EQ(st().down, 1);
  EXPECT_GT(play().wait_timer, 0);
}

TEST_F(Stage2, TheHoldIgnoresEveryInputAndLaterDialTapsChangeNothing) {
  enterCode();
  // During the 4 s hold: the door, a dial, a page button, a tissue.
  g.tap(obj(event(0)));
  g.tap(obj(event(Stage2Code::EVENT_DIAL0)));
  g.tap(frameButton(PlayCode::kRightButtonPath));
  g.tap(obj(event(Stage2Code::EVENT_TISSUE0)));
  EXPECT_EQ(play().clear_timer, 0);
  EXPECT_EQ(st().obj_memos[0], 5);
  EXPECT_EQ(play().page, PlayCode::PAGE_CENTER);
  EXPECT_EQ(st().obj_tissues[0], 0);
  EXPECT_FALSE(play().popup_item);
  g.frames(framesToZero(4));
  ASSERT_EQ(play().wait_timer, 0);
  // Afterwards the dials are dead: no digit moves, no second hold.
  tapDial(1, 3);
  EXPECT_EQ(digitsShown(), (std::array<int, 4>{5, 6, 0, 8}));
  EXPECT_EQ(play().wait_timer, 0);
  EXPECT_EQ(st().down, 1);
  // The tissues still work.
  takeTissue(0);
  EXPECT_EQ(play().items[0], Stage2Code::ITEM_TISSUE0);
}

TEST_F(Stage2, MovesWhoseGuardsFailDoNothing) {
  // The door while the yakuza stands, and the washbasin tapped.
  g.tap(obj(event(0)));
  g.tap(obj(event(1)));
  EXPECT_EQ(play().clear_timer, 0);
  EXPECT_EQ(play().wait_timer, 0);
  EXPECT_EQ(shownObjects(), kStart);
  // A tissue on the floor, then on the door, then on a dial: it stays in its slot.
  takeTissue(0);
  drag(slot(0), kFloor);
  EXPECT_FALSE(g.world->log().contains("event_grab:"));
  EXPECT_EQ(play().grab_release, -1);
  drag(slot(0), at(event(0)));
  EXPECT_TRUE(g.world->log().contains("event_grab:0"));
  EXPECT_TRUE(g.world->log().contains("playCode.release:2"));
  drag(slot(0), at(event(Stage2Code::EVENT_DIAL0)));
  EXPECT_TRUE(g.world->log().contains("event_grab:6"));
  EXPECT_EQ(play().items[0], Stage2Code::ITEM_TISSUE0);
  EXPECT_EQ(st().count, 0);
  EXPECT_EQ(st().obj_memos[0], 3) << "a drop is not a tap";
  // A taken tissue's target, were it live again, gives nothing more.
  obj(event(2)).setActive(true);
  g.tap(obj(event(2)));
  EXPECT_FALSE(play().popup_item);
  EXPECT_EQ(play().items[1], -1);
  EXPECT_FALSE(shown(event(2)));
}

TEST_F(Stage2, TheWashbasinTakesNothingOnceCleanAndNoOtherItem) {
  // Another stage's item held here: the washbasin does not take it.
  play().items[0] = 0;
  drag(slot(0), at(event(1)));
  EXPECT_TRUE(g.world->log().contains("event_grab:1"));
  EXPECT_EQ(play().items[0], 0);
  EXPECT_EQ(st().count, 0);
  // A tissue over a washbasin already clean stays in its slot.
  takeTissue(1);
  st().obj_senmendai = 1;
  drag(slot(1), at(event(1)));
  EXPECT_EQ(play().items[1], Stage2Code::ITEM_TISSUE0 + 1);
  EXPECT_EQ(st().count, 0);
  EXPECT_EQ(st().obj_senmendai, 1);
}

TEST_F(Stage2, ARetryStartsFromTheBeginning) {
  takeTissue(0);
  drag(slot(0), at(event(1)));
  yakuzaDown();
  ASSERT_EQ(st().count, 1);
  leave();
  enter();
  expectStartingState();
  g.tap(obj(event(0)));
  EXPECT_EQ(play().clear_timer, 0);
}

// ---- layout of the room

TEST_F(Stage2, EveryTapTargetIsReachableOnItsPageAndClearOfTheFrameAndTheBanner) { expectTargetsLaidOut(); }

// Each dial holds one picture per digit, in digit order.
TEST_F(Stage2, EveryDialHoldsItsTenDigitPictures) {
  for (int j = 0; j < 4; ++j)
    for (int k = 0; k < 10; ++k) {
      GameObject& d = obj("memo" + std::to_string(j) + "/memo_num" + std::to_string(k));
      ASSERT_NE(d.get<Sprite>(), nullptr);
      EXPECT_EQ(d.get<Sprite>()->picture, "stages/2/num" + std::to_string(k) + ".svg");
    }
}

}  // namespace
}  // namespace escape::testing
