// Stage 13 played through the real frame loop on its own template: the five items fill the five
// slots; the car-calling flag (item 35) on the hero turns the view right at 2 s, brings the car at
// 3 s and the angry driver at 4.5 s; one policeman wrestles him, the second sends him off (flustered
// at once, backing off at 1.5 s, gone with his car at 3 s, the car out of sight at 4.5 s) and frees
// the hero; the red flag then calls the train (view right at 2 s, the train standing, doors closed,
// at 3 s); its door opens on an empty train, the hero runs aboard, the train leaves at 2 s and the
// clear screen follows at 7 s. A train called too early opens on the yakuza or the landlord and
// misses after 2 s. The guards, the drops that do nothing, a retry, and the layout of the targets.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "stage_fixture.h"
#include "stages/stage13_code.h"

namespace escape::testing {
namespace {

using Strings = std::vector<std::string>;

const std::string kTrain = Stage13Code::TRAIN;


struct Stage13 : StageFixture<Stage13Code, 13> {
  std::vector<PageTarget> targets() const override {
    return eventTargets({kLeft, kLeft, kLeft, kCenter, kRight, kLeft, kCenter, kRight});
  }
  // The objects updateObj sets, shown ones listed.
  Strings shownObjects() override {
    return shownAmong({"hata_red", "hata_yellow", "hata_blue", "man_kyoro", "anim_man_nobori_loop_red",
                       "anim_man_nobori_loop_yellow", "anim_man_nobori_loop_blue", "keikan_front0", "keikan_front1",
                       "anim_aorikun_angry", "aorikun_aseri", "aorikun_back", "anim_keikan_abareru_loop0",
                       "anim_keikan_abareru_loop1", "INPUT_BUTTON_EVENT_0", "INPUT_BUTTON_EVENT_1",
                       "INPUT_BUTTON_EVENT_2", "INPUT_BUTTON_EVENT_3", "INPUT_BUTTON_EVENT_4", "INPUT_BUTTON_EVENT_5",
                       "INPUT_BUTTON_EVENT_6", "INPUT_BUTTON_EVENT_7"});
  }
  // The six scene objects that only init and the scheduled methods touch, shown ones listed.
  Strings shownScenes() {
    return shownAmong({"anim_man_run_loop", "anim_man_sirimoti_loop", "anim_train_in", "anim_train_out", "anim_car_in",
                       "anim_car_out"});
  }
  // The standing train's doors and passengers (below TRAIN), shown ones listed.
  Strings trainDoors() {
    Strings out;
    for (const char* n : {"train_close", "train_open", "train_open/in_yakuza", "train_open/in_ooya"})
      if (shown(kTrain + n)) out.push_back(n);
    return out;
  }
  // The driver's objects, shown ones listed.
  Strings driver() {
    return shownAmong({"anim_aorikun_angry", "aorikun_aseri", "aorikun_back", "INPUT_BUTTON_EVENT_7"});
  }
  // Every item, in slots 0 to 4: 33, 34, 35 (left page), 36 (left page), 37 (centre page).
  void takeAll() {
    for (int n : {0, 1, 2, 5, 6}) {
      tapOn(n);
      closePopup();
    }
  }
  // Seconds of input held by a wait timer whose scene turns the page: the slide's half second
  // holds the play screen's timers too.
  static int heldFrames(float wait) { return framesToZero(wait + PlayCode::kPageSlideWait) + 3; }
  // The car called and waited out: the angry driver stands by it.
  void driverAngry() {
    takeAll();
    dropOn(Stage13Code::ITEM_HATA_BLUE, 3);
    g.frames(heldFrames(Stage13Code::CAR_WAIT));
  }
  // Both policemen on the driver and his departure waited out.
  void driverGone() {
    driverAngry();
    dropOn(Stage13Code::ITEM_KEIKAN0, 7);
    dropOn(Stage13Code::ITEM_KEIKAN1, 7);
    g.frames(framesToZero(Stage13Code::DRIVER_WAIT) + 2);
  }
  // The train-calling flag on the hero and the train's arrival waited out.
  void trainStanding(std::int32_t flag) {
    dropOn(flag, 3);
    g.frames(heldFrames(Stage13Code::TRAIN_WAIT));
  }
};

const Strings kStart{"hata_red",
                     "hata_yellow",
                     "hata_blue",
                     "man_kyoro",
                     "keikan_front0",
                     "keikan_front1",
                     "INPUT_BUTTON_EVENT_0",
                     "INPUT_BUTTON_EVENT_1",
                     "INPUT_BUTTON_EVENT_2",
                     "INPUT_BUTTON_EVENT_3",
                     "INPUT_BUTTON_EVENT_5",
                     "INPUT_BUTTON_EVENT_6"};

TEST_F(Stage13, StartsWithTheFlagsThePolicemenAndTheHeroOnAnEmptyLine) {
  EXPECT_TRUE(g.world->log().contains("stage 13 init..."));
  EXPECT_EQ(shownObjects(), kStart);
  EXPECT_EQ(shownScenes(), Strings{});
  for (std::int32_t f : {st().obj_hata_red, st().obj_hata_yellow, st().obj_hata_blue, st().obj_man_nobori_red,
                         st().obj_man_nobori_yellow, st().obj_man_nobori_blue, st().obj_train_door, st().obj_keikan0,
                         st().obj_keikan1, st().obj_aorikun, st().keikan_on_count})
    EXPECT_EQ(f, 0);
  EXPECT_EQ(headerText(), "ステージ 14");
  EXPECT_TRUE(frameButton(PlayCode::kLeftButtonPath).activeSelf());
  EXPECT_TRUE(frameButton(PlayCode::kRightButtonPath).activeSelf());
}

TEST_F(Stage13, PlayedThroughToTheClearScreen) {
  // 1. The five items, each with its name, fill the five slots.
  struct Take {
    int event;
    std::int32_t item;
    const char* popup;
  };
  const Take takes[] = {
      {0, Stage13Code::ITEM_HATA_RED, "赤旗をゲット！"},
      {1, Stage13Code::ITEM_HATA_YELLOW, "青旗をゲット！"},
      {2, Stage13Code::ITEM_HATA_BLUE, "黄旗をゲット！"},
      {5, Stage13Code::ITEM_KEIKAN0, "さぼりポリスをゲット！"},
      {6, Stage13Code::ITEM_KEIKAN1, "さぼりポリスをゲット！"},
  };
  for (std::size_t i = 0; i < std::size(takes); ++i) {
    SCOPED_TRACE(takes[i].event);
    tapOn(takes[i].event);
    EXPECT_EQ(play().items[i], takes[i].item);
    EXPECT_EQ(popupText(), takes[i].popup);
    closePopup();
    EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_" + std::to_string(takes[i].event)));
  }
  EXPECT_EQ(shownObjects(), (Strings{"man_kyoro", "INPUT_BUTTON_EVENT_3"}));

  // 2. The car-calling flag on the hero: the view turns right at 2 s, the car at 3 s, the driver at 4.5 s.
  dropOn(Stage13Code::ITEM_HATA_BLUE, 3);
  EXPECT_TRUE(g.world->log().contains("event_grab:3"));
  EXPECT_TRUE(g.world->log().contains("playCode.release:35"));
  EXPECT_EQ(st().obj_man_nobori_blue, 1);
  EXPECT_EQ(play().items[2], -1);
  EXPECT_FLOAT_EQ(play().wait_timer, Stage13Code::CAR_WAIT - kDt);
  EXPECT_EQ(shownObjects(), (Strings{"anim_man_nobori_loop_blue"}));
  int since = 0;  // frames run since the move's frame
  auto runTo = [&](int frame) {
    g.frames(frame - since);
    since = frame;
  };
  runTo(118);
  EXPECT_EQ(play().page, PlayCode::PAGE_CENTER);
  runTo(121);
  EXPECT_EQ(play().page, PlayCode::PAGE_RIGHT) << "the view turns right at 2 s";
  runTo(178);
  EXPECT_EQ(shownScenes(), Strings{});
  runTo(181);
  EXPECT_EQ(shownScenes(), Strings{"anim_car_in"}) << "the car pulls in at 3 s";
  runTo(268);
  EXPECT_EQ(driver(), Strings{});
  runTo(271);
  EXPECT_EQ(st().obj_aorikun, 1);
  EXPECT_EQ(driver(), (Strings{"anim_aorikun_angry", "INPUT_BUTTON_EVENT_7"})) << "the angry driver at 4.5 s";
  EXPECT_GT(play().wait_timer, 0) << "the slide's half second held the wait too";
  runTo(heldFrames(Stage13Code::CAR_WAIT));
  EXPECT_EQ(play().wait_timer, 0);

  // 3. One policeman wrestles the driver, who stays angry.
  dropOn(Stage13Code::ITEM_KEIKAN0, 7);
  EXPECT_TRUE(g.world->log().contains("playCode.release:36"));
  EXPECT_EQ(st().keikan_on_count, 1);
  EXPECT_EQ(play().items[3], -1);
  EXPECT_TRUE(shown("anim_keikan_abareru_loop0"));
  EXPECT_FALSE(shown("anim_keikan_abareru_loop1"));
  EXPECT_EQ(driver(), (Strings{"anim_aorikun_angry", "INPUT_BUTTON_EVENT_7"}));
  EXPECT_EQ(play().wait_timer, 0);

  // 4. The second sends him off: flustered at once, backing off at 1.5 s, gone with his car at 3 s.
  dropOn(Stage13Code::ITEM_KEIKAN1, 7);
  EXPECT_EQ(st().keikan_on_count, 2);
  EXPECT_EQ(play().items[4], -1);
  EXPECT_FLOAT_EQ(play().wait_timer, Stage13Code::DRIVER_WAIT - kDt);
  EXPECT_EQ(st().obj_man_nobori_blue, 0) << "the hero lowers the flag";
  EXPECT_TRUE(shown("man_kyoro"));
  EXPECT_TRUE(shown("INPUT_BUTTON_EVENT_3"));
  EXPECT_TRUE(shown("anim_keikan_abareru_loop1"));
  since = 0;
  runTo(2);
  EXPECT_EQ(st().obj_aorikun, 2);
  EXPECT_EQ(driver(), Strings{"aorikun_aseri"});
  runTo(88);
  EXPECT_EQ(st().obj_aorikun, 2);
  runTo(91);
  EXPECT_EQ(driver(), Strings{"aorikun_back"});
  runTo(178);
  EXPECT_EQ(shownScenes(), Strings{"anim_car_in"});
  runTo(181);
  EXPECT_EQ(st().obj_aorikun, 4);
  EXPECT_EQ(driver(), Strings{});
  EXPECT_EQ(shownScenes(), Strings{"anim_car_out"});
  runTo(268);
  EXPECT_EQ(shownScenes(), Strings{"anim_car_out"});
  EXPECT_GT(play().wait_timer, 0);
  runTo(271);
  EXPECT_EQ(shownScenes(), Strings{});
  EXPECT_EQ(play().wait_timer, 0);

  // 5. The red flag on the hero: the view turns right at 2 s, the train stands at 3 s, doors closed.
  dropOn(Stage13Code::ITEM_HATA_RED, 3);
  EXPECT_EQ(st().obj_man_nobori_red, 1);
  EXPECT_EQ(st().obj_train_door, 1);
  EXPECT_TRUE(shown("INPUT_BUTTON_EVENT_4")) << "the door is a target from the call on";
  EXPECT_TRUE(shown("anim_man_nobori_loop_red"));
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_3"));
  EXPECT_FLOAT_EQ(play().wait_timer, Stage13Code::TRAIN_WAIT - kDt);
  since = 0;
  runTo(121);
  EXPECT_EQ(play().page, PlayCode::PAGE_RIGHT);
  runTo(178);
  EXPECT_FALSE(shown("anim_train_in"));
  runTo(181);
  EXPECT_TRUE(shown("anim_train_in"));
  EXPECT_EQ(trainDoors(), Strings{"train_close"});
  runTo(heldFrames(Stage13Code::TRAIN_WAIT) - 6);
  EXPECT_GT(play().wait_timer, 0) << "input is held for 8 s and the slide";
  runTo(heldFrames(Stage13Code::TRAIN_WAIT));
  EXPECT_EQ(play().wait_timer, 0);

  // 6. The door: an empty train, the hero runs in, the train leaves at 2 s, the clear screen at 7 s.
  g.tap(obj("INPUT_BUTTON_EVENT_4"));
  EXPECT_FLOAT_EQ(play().clear_timer, Stage13Code::CLEAR_TIME - kDt);
  EXPECT_EQ(play().gameover_timer, 0);
  EXPECT_FALSE(shown("anim_man_sirimoti_loop"));
  since = 0;
  runTo(2);
  EXPECT_EQ(trainDoors(), Strings{"train_open"});
  EXPECT_EQ(shownScenes(), (Strings{"anim_man_run_loop", "anim_train_in"}));
  EXPECT_TRUE(playing("anim_man_run_loop"));
  runTo(118);
  EXPECT_EQ(shownScenes(), (Strings{"anim_man_run_loop", "anim_train_in"}));
  runTo(121);
  EXPECT_EQ(shownScenes(), Strings{"anim_train_out"});
  EXPECT_TRUE(shown("INPUT_BUTTON_EVENT_4")) << "the used door stays a target";
  runTo(framesToZero(Stage13Code::CLEAR_TIME) - 2);
  expectScreenNextFrame(MainProcessCode::STATE_SUCCESS);
}

// The only miss: a train called with the red flag or item 34 before both policemen are on the driver.
TEST_F(Stage13, ATrainCalledTooEarlyOpensOnTheYakuzaOrTheLandlord) {
  struct Case {
    const char* name;
    std::function<void(Stage13&)> take;
    std::int32_t flag;
    const char* passenger;
  };
  const std::vector<Case> cases{
      {"the red flag at once", [](Stage13& t) { t.tapOn(0), t.closePopup(); }, Stage13Code::ITEM_HATA_RED,
       "train_open/in_yakuza"},
      {"the flag of hata_yellow at once", [](Stage13& t) { t.tapOn(1), t.closePopup(); },
       Stage13Code::ITEM_HATA_YELLOW, "train_open/in_ooya"},
      {"the red flag with every item held", [](Stage13& t) { t.takeAll(); }, Stage13Code::ITEM_HATA_RED,
       "train_open/in_yakuza"},
      {"the flag of hata_yellow with every item held", [](Stage13& t) { t.takeAll(); },
       Stage13Code::ITEM_HATA_YELLOW, "train_open/in_ooya"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enter();
    c.take(*this);
    trainStanding(c.flag);
    ASSERT_EQ(trainDoors(), Strings{"train_close"});
    g.tap(obj("INPUT_BUTTON_EVENT_4"));
    EXPECT_TRUE(shown("anim_man_sirimoti_loop")) << "the hero falls at once";
    EXPECT_FLOAT_EQ(play().gameover_timer, Stage13Code::GAMEOVER_TIME - kDt);
    EXPECT_EQ(play().clear_timer, 0);
    g.frame();
    EXPECT_EQ(trainDoors(), (Strings{"train_open", c.passenger}));
    EXPECT_EQ(shownScenes(), (Strings{"anim_man_sirimoti_loop", "anim_train_in"}));
    expectScreenAfter(Stage13Code::GAMEOVER_TIME, MainProcessCode::STATE_MISS, 1 + 1);
  }
}

TEST_F(Stage13, TakingTwiceTappingTheHeroAndAnUncalledDoorDoNothing) {
  takeAll();
  for (int n : {0, 1, 2, 5, 6}) obj("INPUT_BUTTON_EVENT_" + std::to_string(n)).setActive(true);
  obj("INPUT_BUTTON_EVENT_4").setActive(true);
  for (int n : {0, 1, 2, 5, 6, 3, 4}) tapOn(n);
  EXPECT_FALSE(play().popup_item);
  EXPECT_EQ(play().items, (std::array<std::int32_t, 5>{33, 34, 35, 36, 37})) << "nothing added, nothing lost";
  EXPECT_EQ(shownObjects(), (Strings{"man_kyoro", "INPUT_BUTTON_EVENT_3"})) << "the refresh put the targets back down";
  EXPECT_EQ(shownScenes(), Strings{});
  EXPECT_EQ(play().wait_timer, 0);
  EXPECT_EQ(play().gameover_timer, 0);
  EXPECT_EQ(play().clear_timer, 0);
}

// A drop that matches no rule takes nothing and changes nothing.
TEST_F(Stage13, WrongDropsLeaveTheItemInItsSlot) {
  struct Case {
    const char* name;
    std::function<void(Stage13&)> setup;
    int slotIndex;
    int target;
  };
  const std::vector<Case> cases{
      {"a policeman on the hero", [](Stage13& t) { t.takeAll(); }, 3, 3},
      {"a flag on a policeman's spot",
       [](Stage13& t) {
         t.takeAll();
         t.obj("INPUT_BUTTON_EVENT_6").setActive(true);
       },
       0, 6},
      {"a policeman on the door's spot before any train",
       [](Stage13& t) {
         t.takeAll();
         t.obj("INPUT_BUTTON_EVENT_4").setActive(true);
       },
       4, 4},
      {"a flag on the angry driver", [](Stage13& t) { t.driverAngry(); }, 0, 7},
      {"another flag on the hero while he waves one",
       [](Stage13& t) {
         t.driverAngry();
         t.obj("INPUT_BUTTON_EVENT_3").setActive(true);
       },
       0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enter();
    c.setup(*this);
    const std::int32_t item = play().items[static_cast<std::size_t>(c.slotIndex)];
    const std::int32_t aorikun = st().obj_aorikun;
    const std::int32_t blue = st().obj_man_nobori_blue;
    dropOn(item, c.target);
    EXPECT_TRUE(g.world->log().contains("event_grab:" + std::to_string(c.target)));
    EXPECT_EQ(play().items[static_cast<std::size_t>(c.slotIndex)], item);
    EXPECT_EQ(play().grab_release, -1);
    EXPECT_EQ(st().obj_man_nobori_red, 0);
    EXPECT_EQ(st().obj_man_nobori_yellow, 0);
    EXPECT_EQ(st().obj_man_nobori_blue, blue);
    EXPECT_EQ(st().obj_train_door, 0);
    EXPECT_EQ(st().keikan_on_count, 0);
    EXPECT_EQ(st().obj_aorikun, aorikun);
    EXPECT_EQ(play().wait_timer, 0);
  }
}

TEST_F(Stage13, OnTheFloorTheItemStaysWithoutALogLine) {
  takeAll();
  toPage(PlayCode::PAGE_CENTER);
  drag(slot(2), kFloor);
  EXPECT_FALSE(g.world->log().contains("event_grab:"));
  EXPECT_EQ(play().items[2], Stage13Code::ITEM_HATA_BLUE);
  EXPECT_EQ(st().obj_man_nobori_blue, 0);
}

TEST_F(Stage13, OncePoliceAreOnTheDriverNoMoreCount) {
  driverGone();
  // A third policeman, as if one more were held, on the driver's target: the count stays 2.
  play().items[3] = Stage13Code::ITEM_KEIKAN0;
  obj("INPUT_BUTTON_EVENT_7").setActive(true);
  dropOn(Stage13Code::ITEM_KEIKAN0, 7);
  EXPECT_EQ(st().keikan_on_count, 2);
  EXPECT_EQ(play().items[3], Stage13Code::ITEM_KEIKAN0);
  EXPECT_EQ(play().wait_timer, 0);
  EXPECT_EQ(st().obj_aorikun, 4);
}

TEST_F(Stage13, AfterTheDriverHasGoneEitherTrainFlagWins) {
  // The flag of hata_yellow (item 34) works as the red one does once the driver is gone.
  driverGone();
  trainStanding(Stage13Code::ITEM_HATA_YELLOW);
  EXPECT_EQ(st().obj_man_nobori_yellow, 1);
  g.tap(obj("INPUT_BUTTON_EVENT_4"));
  EXPECT_FLOAT_EQ(play().clear_timer, Stage13Code::CLEAR_TIME - kDt);
  EXPECT_EQ(play().gameover_timer, 0);
  g.frame();
  EXPECT_EQ(trainDoors(), Strings{"train_open"});
}

TEST_F(Stage13, StatesOutsideTheDriversAndThePolicemensRowsLeaveTheirObjects) {
  driverAngry();
  dropOn(Stage13Code::ITEM_KEIKAN0, 7);
  const Strings before = shownObjects();
  st().obj_aorikun = 5;
  st().keikan_on_count = 3;
  play().objectStage->get<StageScript>()->updateObj();
  EXPECT_EQ(shownObjects(), before);
}

TEST_F(Stage13, BothPageTurnsAreCallableByName) {
  StageScript& script = *play().objectStage->get<StageScript>();
  g.world->invoke(script, "invoke_to_left", 0);
  g.frames(framesToZero(PlayCode::kPageSlideWait) + 2);
  EXPECT_EQ(play().page, PlayCode::PAGE_LEFT);
  g.world->invoke(script, "invoke_to_right", 0);
  g.frames(framesToZero(PlayCode::kPageSlideWait) + 2);
  EXPECT_EQ(play().page, PlayCode::PAGE_CENTER);
}

TEST_F(Stage13, ARetryStartsFromTheBeginning) {
  takeAll();
  trainStanding(Stage13Code::ITEM_HATA_RED);
  g.tap(obj("INPUT_BUTTON_EVENT_4"));
  g.frames(framesToZero(Stage13Code::GAMEOVER_TIME) + framesToZero(0.5f) + 2);
  ASSERT_EQ(g.hubState().main_state, MainProcessCode::STATE_MISS);
  enter();
  EXPECT_EQ(shownObjects(), kStart);
  EXPECT_EQ(shownScenes(), Strings{});
  EXPECT_EQ(st().obj_train_door, 0);
  EXPECT_EQ(st().obj_man_nobori_red, 0);
  EXPECT_EQ(st().obj_hata_red, 0);
  EXPECT_EQ(play().items[0], -1);
}

// ---- layout of the platform

TEST_F(Stage13, EveryTargetIsReachableOnItsPageAndClearOfTheFrameAndTheBanner) {
  expectTargetsLaidOut();
  expectTargetsClearOfThePageButtonColumns();
  // The driver's target and the train's door, reached once the play has brought them.
  enter();
  driverAngry();
  expectReached(7);
  dropOn(Stage13Code::ITEM_KEIKAN0, 7);
  dropOn(Stage13Code::ITEM_KEIKAN1, 7);
  g.frames(framesToZero(Stage13Code::DRIVER_WAIT) + 2);
  trainStanding(Stage13Code::ITEM_HATA_RED);
  expectReached(4);
}

}  // namespace
}  // namespace escape::testing
