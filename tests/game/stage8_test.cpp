// Stage 8 played through the real frame loop on its own template, over its three pages: the fridge
// and its fish on the left page, the cat, the bed and the sleeping landlord in the centre, the door
// on the right; the escape 3 s before the clear screen; the open door with the landlord uncovered,
// which lets him catch the hero (the miss after 4 s); the taps and drops whose guards fail; the
// chair that only comes free with the blanket; a retry; and the layout of the eight tap targets.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "stage_fixture.h"
#include "stages/stage8_code.h"

namespace escape::testing {
namespace {

struct Stage8 : StageFixture<Stage8Code, 8> {
  std::vector<PageTarget> targets() const override {
    return eventTargets({kRight, kCenter, kLeft, kLeft, kLeft, kLeft, kCenter, kCenter});
  }
  // The objects whose visibility the stage sets, shown ones listed.
  std::vector<std::string> shownObjects() override {
    return shownAmong({"moufu", "pipe_isu", "reizouko_close", "reizouko_open", "azi", "neko_goron", "neko_taberu",
                       "bed", "bed_stand", "ooya_neru", "anim_ooya_moufu_loop", "door_close", "door_open",
                       "anim_man_run_loop", "anim_ooya_run_move_stop", "INPUT_BUTTON_EVENT_0",
                       "INPUT_BUTTON_EVENT_1", "INPUT_BUTTON_EVENT_2", "INPUT_BUTTON_EVENT_3",
                       "INPUT_BUTTON_EVENT_4", "INPUT_BUTTON_EVENT_5", "INPUT_BUTTON_EVENT_6",
                       "INPUT_BUTTON_EVENT_7"});
  }

  // The steps of the solution, each from the end of the one before.
  void takeFish() {
    tapOn(2);
    tapOn(3);
    closePopup();
  }
  void feedCat() {
    takeFish();
    dropOn(Stage8Code::ITEM_AZI, 1);
  }
  void standBed() {
    feedCat();
    tapOn(7);
  }
  void takeBlanket() {
    tapOn(5);
    closePopup();
  }
  void wrapLandlord() {
    standBed();
    takeBlanket();
    dropOn(Stage8Code::ITEM_MOUFU, 6);
  }
};

const std::vector<std::string> kStart{"moufu",          "pipe_isu",  "reizouko_close",       "neko_goron",
                                      "bed",            "ooya_neru", "door_close",           "INPUT_BUTTON_EVENT_0",
                                      "INPUT_BUTTON_EVENT_1", "INPUT_BUTTON_EVENT_2", "INPUT_BUTTON_EVENT_4",
                                      "INPUT_BUTTON_EVENT_5", "INPUT_BUTTON_EVENT_6", "INPUT_BUTTON_EVENT_7"};

TEST_F(Stage8, StartsWithTheLandlordAsleepAndEveryPageOpen) {
  EXPECT_TRUE(g.world->log().contains("stage 8 init..."));
  EXPECT_EQ(state(), std::vector<std::byte>(8 * sizeof(std::int32_t))) << "all eight flags 0";
  EXPECT_EQ(shownObjects(), kStart);
  EXPECT_EQ(headerText(), "ステージ 9");
  EXPECT_EQ(play().stageCode[8], play().objectStage->get<StageScript>());
  EXPECT_TRUE(frameButton(PlayCode::kLeftButtonPath).activeSelf());
  EXPECT_TRUE(frameButton(PlayCode::kRightButtonPath).activeSelf());
}

TEST_F(Stage8, PlayedThroughToTheClearScreen) {
  // 1. The fridge, on the left page: it opens on the fish, whose target appears with it.
  tapOn(2);
  EXPECT_TRUE(g.world->log().contains("# event num is : 2"));
  EXPECT_EQ(st().obj_reizouko, 1);
  EXPECT_EQ(st().obj_azi, 1);
  EXPECT_TRUE(shown("reizouko_open"));
  EXPECT_FALSE(shown("reizouko_close"));
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_2"));
  EXPECT_TRUE(shown("azi"));
  EXPECT_TRUE(shown("INPUT_BUTTON_EVENT_3"));

  // 2. The fish.
  tapOn(3);
  EXPECT_EQ(st().obj_azi, 2);
  EXPECT_EQ(play().items[0], Stage8Code::ITEM_AZI);
  EXPECT_EQ(popupText(), "アジをゲット！");
  closePopup();
  EXPECT_FALSE(shown("azi"));
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_3"));
  EXPECT_TRUE(shown("reizouko_open")) << "the fridge stays open";

  // 3. The fish to the cat, in the centre: it eats and its target goes.
  dropOn(Stage8Code::ITEM_AZI, 1);
  EXPECT_TRUE(g.world->log().contains("event_grab:1"));
  EXPECT_TRUE(g.world->log().contains("playCode.release:19"));
  EXPECT_EQ(st().obj_neko, 1);
  EXPECT_EQ(play().items[0], -1);
  EXPECT_TRUE(shown("neko_taberu"));
  EXPECT_FALSE(shown("neko_goron"));
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_1"));

  // 4. The bed, free of the cat, stands up.
  tapOn(7);
  EXPECT_EQ(st().obj_bed, 1);
  EXPECT_TRUE(shown("bed_stand"));
  EXPECT_FALSE(shown("bed"));
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_7"));

  // 5. The blanket off the chair, on the left page.
  tapOn(5);
  EXPECT_EQ(st().obj_moufu, 1);
  EXPECT_EQ(play().items[0], Stage8Code::ITEM_MOUFU);
  EXPECT_EQ(popupText(), "毛布をゲット！");
  closePopup();
  EXPECT_FALSE(shown("moufu"));
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_5"));

  // 6. Over the landlord.
  dropOn(Stage8Code::ITEM_MOUFU, 6);
  EXPECT_TRUE(g.world->log().contains("event_grab:6"));
  EXPECT_TRUE(g.world->log().contains("playCode.release:18"));
  EXPECT_EQ(st().obj_ooya, 1);
  EXPECT_EQ(play().items[0], -1);
  EXPECT_TRUE(shown("anim_ooya_moufu_loop"));
  EXPECT_TRUE(playing("anim_ooya_moufu_loop"));
  EXPECT_FALSE(shown("ooya_neru"));
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_6"));

  // 7. The door, on the right page: open, then out.
  tapOn(0);
  EXPECT_EQ(st().obj_door, 1);
  EXPECT_EQ(play().clear_timer, 0) << "the first tap only opens the door";
  EXPECT_TRUE(shown("door_open"));
  EXPECT_FALSE(shown("door_close"));
  EXPECT_TRUE(shown("INPUT_BUTTON_EVENT_0"));
  g.tap(target(0));
  EXPECT_FLOAT_EQ(play().clear_timer, 3 - kDt) << "started with 3 s and counted in the tap's own frame";
  EXPECT_EQ(play().gameover_timer, 0);
  g.frame();  // after 0 s
  EXPECT_TRUE(shown("anim_man_run_loop"));
  EXPECT_TRUE(playing("anim_man_run_loop"));
  EXPECT_FALSE(shown("anim_ooya_run_move_stop"));

  // Later taps reach no stage code until the screen changes.
  g.tap(target(0));
  EXPECT_EQ(play().gameover_timer, 0);
  const int counted = 1 + 1 + 2;
  g.frames(framesToZero(3) - counted - 1);
  EXPECT_TRUE(shown("anim_man_run_loop")) << "the run lasts until the clear screen";
  EXPECT_FALSE(shown("anim_ooya_run_move_stop"));
  expectScreenNextFrame(MainProcessCode::STATE_SUCCESS);
}

// The only losing move: through the open door while the landlord lies uncovered.
TEST_F(Stage8, TheOpenDoorWithTheLandlordUncoveredLetsHimCatchTheHero) {
  struct Case {
    const char* name;
    std::function<void(Stage8&)> setup;
  };
  const std::vector<Case> cases{
      {"at the start", [](Stage8&) {}},
      {"with the bed up and the blanket in hand",
       [](Stage8& t) {
         t.standBed();
         t.takeBlanket();
       }},
      {"with the blanket dropped on him while the bed lay flat",
       [](Stage8& t) {
         t.takeBlanket();
         t.dropOn(Stage8Code::ITEM_MOUFU, 6);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reenter();
    c.setup(*this);
    ASSERT_EQ(st().obj_ooya, 0);
    tapOn(0);
    ASSERT_EQ(st().obj_door, 1);
    EXPECT_EQ(play().gameover_timer, 0) << "opening the door is always safe";
    g.tap(target(0));
    EXPECT_FLOAT_EQ(play().gameover_timer, 4 - kDt);
    EXPECT_EQ(play().clear_timer, 0);
    g.frame();  // after 0 s: both at once
    EXPECT_TRUE(shown("anim_man_run_loop"));
    EXPECT_TRUE(shown("anim_ooya_run_move_stop"));
    EXPECT_TRUE(playing("anim_ooya_run_move_stop"));
    EXPECT_TRUE(shown("ooya_neru")) << "the flags stay as they were";
    g.frames(framesToZero(4) - 3);
    EXPECT_TRUE(playing("anim_ooya_run_move_stop")) << "the chase lasts until the miss screen";
    expectScreenNextFrame(MainProcessCode::STATE_MISS);
  }
}

TEST_F(Stage8, TheFirstDoorTapOnlyOpensTheDoorWhateverTheRoom) {
  struct Case {
    const char* name;
    std::function<void(Stage8&)> setup;
  };
  const std::vector<Case> cases{
      {"at the start", [](Stage8&) {}},
      {"with the landlord wrapped up", [](Stage8& t) { t.wrapLandlord(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enter();
    c.setup(*this);
    tapOn(0);
    EXPECT_EQ(st().obj_door, 1);
    EXPECT_EQ(play().clear_timer, 0);
    EXPECT_EQ(play().gameover_timer, 0);
    g.frame();
    EXPECT_FALSE(shown("anim_man_run_loop"));
    EXPECT_FALSE(shown("anim_ooya_run_move_stop"));
  }
}

// Taps whose guard fails (or that have no rule) log their code, refresh, and change nothing.
TEST_F(Stage8, TapsWhoseGuardsFailChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(Stage8&)> setup;
    int n;
  };
  const std::vector<Case> cases{
      {"the chair under the blanket", [](Stage8&) {}, 4},
      {"the bed with the cat still on it", [](Stage8&) {}, 7},
      {"the bed with the fish in hand", [](Stage8& t) { t.takeFish(); }, 7},
      {"the cat", [](Stage8&) {}, 1},
      {"the sleeping landlord", [](Stage8&) {}, 6},
      {"the landlord with the blanket in hand", [](Stage8& t) { t.takeBlanket(); }, 6},
      {"the fridge a second time", [](Stage8& t) { t.takeFish(); }, 2},
      {"the fish a second time", [](Stage8& t) { t.takeFish(); }, 3},
      {"the chair a second time", [](Stage8& t) {
         t.takeBlanket();
         t.tapOn(4);
         t.closePopup();
       }, 4},
      {"the blanket a second time", [](Stage8& t) { t.takeBlanket(); }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enter();
    c.setup(*this);
    const std::vector<std::string> lines = expectTapChangesNothing(c.n);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "# event num is : " + std::to_string(c.n)) << "logged before anything else";
  }
}

// Drops that match no rule take nothing and change nothing, but still log the target and the item.
TEST_F(Stage8, DropsThatMatchNoRuleLeaveTheItemInItsSlot) {
  struct Case {
    const char* name;
    std::function<void(Stage8&)> setup;
    std::int32_t item;
    int n;
  };
  auto chair = [](Stage8& t) {
    t.takeBlanket();
    t.tapOn(4);
    t.closePopup();
  };
  const std::vector<Case> cases{
      {"the blanket on the landlord while the bed lies flat", [](Stage8& t) { t.takeBlanket(); },
       Stage8Code::ITEM_MOUFU, 6},
      {"the blanket on the cat", [](Stage8& t) { t.takeBlanket(); }, Stage8Code::ITEM_MOUFU, 1},
      {"the fish on the landlord", [](Stage8& t) { t.takeFish(); }, Stage8Code::ITEM_AZI, 6},
      {"the fish on the bed", [](Stage8& t) { t.takeFish(); }, Stage8Code::ITEM_AZI, 7},
      {"the fish on the door", [](Stage8& t) { t.takeFish(); }, Stage8Code::ITEM_AZI, 0},
      {"the chair on the cat", chair, Stage8Code::ITEM_ISU, 1},
      {"the chair on the landlord", chair, Stage8Code::ITEM_ISU, 6},
      {"the chair on the door", chair, Stage8Code::ITEM_ISU, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enter();
    c.setup(*this);
    expectDropChangesNothing(c.item, c.n);
  }
  // Let go over the floor: no log line, the item stays.
  enter();
  takeFish();
  std::size_t lines = logLines();
  toPage(kCenter);
  drag(slot(0), kFloor);
  EXPECT_EQ(logLines(), lines);
  EXPECT_EQ(play().items[0], Stage8Code::ITEM_AZI);
  EXPECT_EQ(play().grab_release, -1);
}

TEST_F(Stage8, TheChairComesFreeWithTheBlanketAndNothingTakesIt) {
  tapOn(4);
  EXPECT_EQ(st().obj_isu, 0);
  EXPECT_TRUE(shown("INPUT_BUTTON_EVENT_4")) << "its target stays shown under the blanket";
  takeBlanket();
  tapOn(4);
  EXPECT_EQ(st().obj_isu, 1);
  EXPECT_EQ(play().items[0], Stage8Code::ITEM_MOUFU);
  EXPECT_EQ(play().items[1], Stage8Code::ITEM_ISU);
  EXPECT_TRUE(play().popup_item);
  EXPECT_EQ(popupText(), "パイプ椅子をゲット！");
  closePopup();
  EXPECT_FALSE(shown("pipe_isu"));
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_4"));
  // The rest of the room still works with the chair in hand.
  wrapLandlord();
  EXPECT_EQ(st().obj_ooya, 1);
  EXPECT_EQ(play().items[1], Stage8Code::ITEM_ISU);
}

TEST_F(Stage8, ARetryStartsFromTheBeginning) {
  wrapLandlord();
  tapOn(0);
  ASSERT_EQ(st().obj_door, 1);
  leave();
  enter();
  EXPECT_EQ(state(), std::vector<std::byte>(8 * sizeof(std::int32_t)));
  EXPECT_EQ(shownObjects(), kStart);
  EXPECT_EQ(play().page, kCenter);
  EXPECT_EQ(play().items[0], -1);
}

// ---- layout of the room

TEST_F(Stage8, EveryTapTargetIsReachableOnItsPageAndClearOfTheFrameAndTheBanner) {
  // Only the fridge and the fish inside it share a place, and they are never live together.
  // The blanket lies over the chair's seat and back: its target is drawn over the chair's, which
  // covers the whole chair once the blanket is taken.
  expectTargetsLaidOut({{event(2), event(3)}}, {{event(4), event(5)}});
}

}  // namespace
}  // namespace escape::testing
