// Stage 9 played through the real frame loop on its own template, over its three pages: the flag,
// the pistol, the policeman and the hero in the centre, the fight on the left, the train on the
// right; the policeman's scene after the pistol and the train's after the flag, with their page
// turns and the input they hold; the boarding and the clear screen 7 s later; the three ways of
// touching the fight that miss; the flag waved too early, which strands the hero; the guards and
// drops that change nothing; a retry; and the layout of the six tap targets.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "stage_fixture.h"
#include "stages/stage9_code.h"

namespace escape::testing {
namespace {

constexpr std::int32_t kHata = Stage9Code::ITEM_HATA;
constexpr std::int32_t kPistol = Stage9Code::ITEM_PISTOL;

const std::string kTrainClose = std::string(Stage9Code::TRAIN) + "train_close";
const std::string kTrainOpen = std::string(Stage9Code::TRAIN) + "train_open";

struct Stage9 : StageFixture<Stage9Code, 9> {
  std::vector<PageTarget> targets() const override {
    return eventTargets({kCenter, kCenter, kCenter, kLeft, kCenter, kRight});
  }
  // The objects whose visibility the stage sets, shown ones listed.
  std::vector<std::string> shownObjects() override {
    return shownAmong({"hata", "pistol", "keikan_front", "man_kyoro", "anim_man_nobori_loop0",
                       "anim_man_nobori_loop1", "anim_kenka_loop", "kenka_to_me", "anim_keikan_run_move",
                       "anim_keikan_abareru_loop", "anim_yakuza_run_move", "anim_ooya_run_move_stop",
                       "anim_man_run_loop", "anim_train_in", "anim_train_out", "INPUT_BUTTON_EVENT_0",
                       "INPUT_BUTTON_EVENT_1", "INPUT_BUTTON_EVENT_2", "INPUT_BUTTON_EVENT_3",
                       "INPUT_BUTTON_EVENT_4", "INPUT_BUTTON_EVENT_5"});
  }
  // Frames until the stage runs again (no wait of PlayCode or of the hub); how many.
  int waitOut() {
    int n = 0;
    while ((play().wait_timer != 0 || g.hubState().wait_timer != 0) && n < 1200) {
      g.frame();
      ++n;
    }
    return n;
  }

  void takeBoth() {
    tapOn(0);
    closePopup();
    tapOn(1);
    closePopup();
  }
  // The pistol to the policeman, the scene waited out: the fight is over.
  void endFight() {
    dropOn(kPistol, 2);
    waitOut();
  }
  // The flag to the hero, the scene waited out.
  void callTrain() {
    dropOn(kHata, 4);
    waitOut();
  }
};

const std::vector<std::string> kStart{"hata",          "pistol",          "keikan_front",         "man_kyoro",
                                      "anim_kenka_loop", "INPUT_BUTTON_EVENT_0", "INPUT_BUTTON_EVENT_1",
                                      "INPUT_BUTTON_EVENT_2", "INPUT_BUTTON_EVENT_3", "INPUT_BUTTON_EVENT_4"};

TEST_F(Stage9, StartsWithTheFightOnAndEveryPageOpen) {
  EXPECT_TRUE(g.world->log().contains("stage 9 init..."));
  EXPECT_EQ(state(), std::vector<std::byte>(6 * sizeof(std::int32_t))) << "all six flags 0";
  EXPECT_EQ(shownObjects(), kStart);
  EXPECT_TRUE(playing("anim_kenka_loop"));
  EXPECT_EQ(headerText(), "ステージ 10");
  EXPECT_EQ(play().stageCode[9], play().objectStage->get<StageScript>());
  EXPECT_TRUE(frameButton(PlayCode::kLeftButtonPath).activeSelf());
  EXPECT_TRUE(frameButton(PlayCode::kRightButtonPath).activeSelf());
}

TEST_F(Stage9, PlayedThroughToTheClearScreen) {
  // 1. The flag and the pistol.
  tapOn(0);
  EXPECT_EQ(st().obj_hata, 1);
  EXPECT_EQ(play().items[0], kHata);
  EXPECT_EQ(popupText(), "旗をゲット！");
  closePopup();
  tapOn(1);
  EXPECT_EQ(st().obj_pistol, 1);
  EXPECT_EQ(play().items[1], kPistol);
  EXPECT_EQ(popupText(), "ピストルをゲット！");
  closePopup();
  EXPECT_FALSE(shown("hata"));
  EXPECT_FALSE(shown("pistol"));
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_0"));
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_1"));

  // 2. The pistol to the policeman: he runs off at once, input is held.
  dropOn(kPistol, 2);
  EXPECT_TRUE(g.world->log().contains("event_grab:2"));
  EXPECT_TRUE(g.world->log().contains("playCode.release:21"));
  EXPECT_EQ(st().obj_keikan, 1);
  EXPECT_EQ(play().items[1], -1);
  EXPECT_EQ(play().items[0], kHata);
  EXPECT_FALSE(shown("keikan_front"));
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_2"));
  EXPECT_FLOAT_EQ(play().wait_timer, 6 - kDt);
  g.frame();  // after 0 s
  EXPECT_TRUE(shown("anim_keikan_run_move"));
  EXPECT_TRUE(playing("anim_keikan_run_move"));
  g.frames(178);  // just before 3 s
  EXPECT_TRUE(shown("anim_keikan_run_move"));
  EXPECT_FALSE(shown("anim_keikan_abareru_loop"));
  EXPECT_EQ(play().page, kCenter);
  g.frames(2);  // 3 s: the rampage on the left page, the view turned to it
  EXPECT_FALSE(shown("anim_keikan_run_move"));
  EXPECT_TRUE(shown("anim_keikan_abareru_loop"));
  EXPECT_EQ(play().page, kLeft);
  EXPECT_EQ(st().obj_kenka, 0);
  EXPECT_TRUE(shown("anim_kenka_loop"));
  g.frames(58);  // just before 4 s
  EXPECT_EQ(st().obj_kenka, 0);
  EXPECT_FALSE(shown("anim_yakuza_run_move"));
  g.frames(2);  // 4 s: the fight is over, the two run off
  EXPECT_EQ(st().obj_kenka, 2);
  EXPECT_FALSE(shown("anim_kenka_loop"));
  EXPECT_FALSE(shown("kenka_to_me"));
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_3")) << "the fight can no longer be touched";
  EXPECT_TRUE(shown("anim_yakuza_run_move"));
  EXPECT_TRUE(shown("anim_ooya_run_move_stop"));
  g.frames(60);  // 5 s
  EXPECT_FALSE(shown("anim_yakuza_run_move"));
  EXPECT_FALSE(shown("anim_ooya_run_move_stop"));
  // The 6 s wait, held half a second longer by the page slide at 3 s.
  const int waited = waitOut();
  EXPECT_NEAR(1 + 178 + 2 + 58 + 2 + 60 + waited, 60 * 6.5, 3);
  EXPECT_TRUE(shown("anim_keikan_abareru_loop")) << "the rampage stays";

  // 3. The flag to the hero: he waves it, and the door is a target at once.
  dropOn(kHata, 4);
  EXPECT_EQ(st().obj_man_nobori, 1);
  EXPECT_EQ(st().obj_train_door, 1);
  EXPECT_EQ(play().items[0], -1);
  EXPECT_FALSE(shown("man_kyoro"));
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_4"));
  EXPECT_TRUE(shown("anim_man_nobori_loop1"));
  EXPECT_FALSE(shown("anim_man_nobori_loop0"));
  EXPECT_TRUE(shown("INPUT_BUTTON_EVENT_5"));
  EXPECT_FLOAT_EQ(play().wait_timer, 8 - kDt);
  g.frames(119);  // just before 2 s
  EXPECT_EQ(play().page, kCenter);
  g.frames(2);  // 2 s: the view turns to the tracks
  EXPECT_EQ(play().page, kRight);
  EXPECT_FALSE(shown("anim_train_in"));
  g.frames(58);  // just before 3 s
  EXPECT_FALSE(shown("anim_train_in"));
  g.frames(2);  // 3 s: the train comes in with its doors shut
  EXPECT_TRUE(shown("anim_train_in"));
  EXPECT_TRUE(playing("anim_train_in"));
  EXPECT_TRUE(shown(kTrainClose));
  EXPECT_FALSE(shown(kTrainOpen));
  // A tap on the door while the wait runs is held back.
  g.frames(60);
  g.tap(target(5));
  EXPECT_EQ(play().clear_timer, 0);
  g.frames(236);  // just before 8 s
  EXPECT_TRUE(shown(kTrainClose));
  g.frames(2);  // 8 s: the doors open
  EXPECT_FALSE(shown(kTrainClose));
  EXPECT_TRUE(shown(kTrainOpen));
  EXPECT_GT(waitOut(), 0) << "the page slide held the 8 s wait half a second longer";

  // 4. Aboard.
  g.tap(target(5));
  EXPECT_FLOAT_EQ(play().clear_timer, 7 - kDt);
  g.frame();  // after 0 s
  EXPECT_TRUE(shown("anim_man_run_loop"));
  EXPECT_TRUE(playing("anim_man_run_loop"));
  g.frames(118);  // just before 2 s
  EXPECT_TRUE(shown("anim_man_run_loop"));
  EXPECT_TRUE(shown("anim_train_in"));
  EXPECT_FALSE(shown("anim_train_out"));
  g.frames(2);  // 2 s: the train leaves
  EXPECT_FALSE(shown("anim_man_run_loop"));
  EXPECT_FALSE(shown("anim_train_in"));
  EXPECT_TRUE(shown("anim_train_out"));
  EXPECT_TRUE(playing("anim_train_out"));
  const int counted = 1 + 1 + 118 + 2;
  g.frames(framesToZero(7) - counted - 1);
  EXPECT_TRUE(playing("anim_train_out")) << "the train leaves until the clear screen";
  expectScreenNextFrame(MainProcessCode::STATE_SUCCESS);
}

// Touching the fight while it goes on, by a tap or by dropping either item on it, misses.
TEST_F(Stage9, TouchingTheFightTurnsTheFightersOnTheHero) {
  enum Touch { kTap, kDropFlag, kDropPistol };
  struct Case {
    const char* name;
    std::function<void(Stage9&)> setup;
    Touch touch;
  };
  const std::vector<Case> cases{
      {"a tap at the start", [](Stage9&) {}, kTap},
      {"a tap with both items in hand", [](Stage9& t) { t.takeBoth(); }, kTap},
      {"the flag dropped on it", [](Stage9& t) { t.takeBoth(); }, kDropFlag},
      {"the pistol dropped on it", [](Stage9& t) { t.takeBoth(); }, kDropPistol},
      {"a tap after the train was called too early",
       [](Stage9& t) {
         t.takeBoth();
         t.callTrain();
       },
       kTap},
      {"the pistol dropped on it after the train was called too early",
       [](Stage9& t) {
         t.takeBoth();
         t.callTrain();
       },
       kDropPistol},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reenter();
    c.setup(*this);
    const auto items = play().items;
    if (c.touch == kTap) tapOn(3);
    if (c.touch == kDropFlag) dropOn(kHata, 3);
    if (c.touch == kDropPistol) dropOn(kPistol, 3);
    EXPECT_EQ(st().obj_kenka, 1);
    EXPECT_FLOAT_EQ(play().gameover_timer, 3 - kDt);
    EXPECT_EQ(play().clear_timer, 0);
    EXPECT_EQ(play().items, items) << "a thrown item stays in the inventory";
    EXPECT_TRUE(shown("kenka_to_me"));
    EXPECT_FALSE(shown("anim_kenka_loop"));
    EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_3"));
    expectScreenAfter(3, MainProcessCode::STATE_MISS, 1);
  }
}

// The flag waved while the fight goes on: the policeman is sent away without his rampage and the
// train comes without a door to tap; the pistol has nobody left to go to.
TEST_F(Stage9, TheFlagBeforeTheFightIsOverStrandsTheHero) {
  takeBoth();
  dropOn(kHata, 4);
  EXPECT_EQ(st().obj_keikan, 1);
  EXPECT_EQ(st().obj_man_nobori, 1);
  EXPECT_EQ(st().obj_kenka, 0);
  EXPECT_EQ(st().obj_train_door, 0);
  EXPECT_FALSE(shown("keikan_front"));
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_2"));
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_5"));
  const int waited = waitOut();
  EXPECT_FALSE(shown("anim_keikan_run_move"));
  EXPECT_FALSE(shown("anim_keikan_abareru_loop"));
  EXPECT_EQ(play().page, kRight);
  EXPECT_TRUE(shown("anim_train_in"));
  EXPECT_TRUE(shown(kTrainOpen));
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_5")) << "the hero can no longer board";
  EXPECT_NEAR(waited, 60 * 8.5, 3);
  // The door, forced live, does nothing: its guard is the called train after the fight.
  target(5).setActive(true);
  g.tap(target(5));
  EXPECT_EQ(play().clear_timer, 0);
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_5"));
  // The pistol still in hand, the fight still live on the left page.
  EXPECT_EQ(play().items[1], kPistol);
  toPage(kLeft);
  EXPECT_TRUE(shown("INPUT_BUTTON_EVENT_3"));
  EXPECT_TRUE(shown("anim_kenka_loop"));
}

TEST_F(Stage9, ThePistolWorksWithoutTheFlag) {
  tapOn(1);
  closePopup();
  endFight();
  EXPECT_EQ(st().obj_keikan, 1);
  EXPECT_EQ(st().obj_kenka, 2);
  EXPECT_EQ(st().obj_hata, 0);
  toPage(kCenter);
  EXPECT_TRUE(shown("hata"));
  EXPECT_TRUE(shown("INPUT_BUTTON_EVENT_0"));
  // The flag is still there to take and to wave.
  tapOn(0);
  closePopup();
  callTrain();
  EXPECT_EQ(st().obj_train_door, 1);
  EXPECT_TRUE(shown("INPUT_BUTTON_EVENT_5"));
}

// Taps without a rule or with a failing guard refresh and change nothing.
TEST_F(Stage9, TapsWhoseGuardsFailChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(Stage9&)> setup;
    int n;
  };
  const std::vector<Case> cases{
      {"the policeman", [](Stage9&) {}, 2},
      {"the hero", [](Stage9&) {}, 4},
      {"the hero with the flag in hand", [](Stage9& t) { t.takeBoth(); }, 4},
      {"the train door before any train", [](Stage9&) {}, 5},
      {"the flag a second time", [](Stage9& t) { t.takeBoth(); }, 0},
      {"the pistol a second time", [](Stage9& t) { t.takeBoth(); }, 1},
      {"the fight once it is over",
       [](Stage9& t) {
         t.takeBoth();
         t.endFight();
       },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enter();
    c.setup(*this);
    expectTapChangesNothing(c.n);
  }
}

// Drops that match no rule take nothing and change nothing, but still log the target and the item.
TEST_F(Stage9, DropsThatMatchNoRuleLeaveTheItemInItsSlot) {
  struct Case {
    std::int32_t item;
    int n;
  };
  const Case cases[] = {{kPistol, 4}, {kHata, 2}, {kPistol, 0}, {kHata, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("item " + std::to_string(c.item) + " on target " + std::to_string(c.n));
    enter();
    takeBoth();
    if (c.n == 0 || c.n == 1) target(c.n).setActive(true);  // the spot where the item lay
    expectDropChangesNothing(c.item, c.n);
  }
  // Let go over the floor: no log line, the item stays.
  enter();
  takeBoth();
  const std::size_t lines = logLines();
  drag(slot(1), kFloor);
  EXPECT_EQ(logLines(), lines);
  EXPECT_EQ(play().items[1], kPistol);
  EXPECT_EQ(play().grab_release, -1);
}

TEST_F(Stage9, EveryRefreshHidesTheSpareWavingHeroAndLeavesUnlistedValuesAlone) {
  obj("anim_man_nobori_loop0").setActive(true);
  tapOn(2);
  EXPECT_FALSE(shown("anim_man_nobori_loop0"));
  EXPECT_FALSE(shown("anim_man_nobori_loop1"));
  // Values the rows do not name leave the policeman's and the fight's objects as they are.
  st().obj_keikan = 7;
  st().obj_kenka = 7;
  obj("keikan_front").setActive(false);
  obj("kenka_to_me").setActive(true);
  play().stageCode[9]->updateObj();
  EXPECT_FALSE(shown("keikan_front"));
  EXPECT_TRUE(shown("INPUT_BUTTON_EVENT_2"));
  EXPECT_TRUE(shown("kenka_to_me"));
  EXPECT_TRUE(shown("anim_kenka_loop"));
  EXPECT_TRUE(shown("INPUT_BUTTON_EVENT_3"));
}

TEST_F(Stage9, ARetryStartsFromTheBeginning) {
  takeBoth();
  endFight();
  callTrain();
  ASSERT_EQ(st().obj_train_door, 1);
  leave();
  enter();
  EXPECT_EQ(state(), std::vector<std::byte>(6 * sizeof(std::int32_t)));
  EXPECT_EQ(shownObjects(), kStart);
  EXPECT_EQ(play().page, kCenter);
  EXPECT_EQ(play().items[0], -1);
}

// ---- layout of the platform

TEST_F(Stage9, EveryTapTargetIsReachableOnItsPageAndClearOfTheFrameAndTheBanner) {
  expectTargetsLaidOut();
}

}  // namespace
}  // namespace escape::testing
