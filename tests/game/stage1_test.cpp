// Stage 1 played through the real frame loop on its own template: open the chest, take the key,
// drag it onto the door, run out; the escape scene at 0 and 2 s and the fade to the clear screen
// at 5 s; the side window on the right page that loses the stage after 3 s, with or without the
// door open; the moves whose guards fail; a retry; and the layout of the three tap targets of the
// centre page and the one of the right page.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "stage_fixture.h"
#include "stages/stage1_code.h"

namespace escape::testing {
namespace {

struct Stage1 : StageFixture<Stage1Code, 1> {
  std::vector<PageTarget> targets() const override {
    return eventTargets({kCenter, kCenter, kCenter, kRight});
  }
  // The objects whose visibility the stage sets, shown ones listed.
  std::vector<std::string> shownObjects() override {
    return shownAmong({"door_open", "door_close", "tansu_open", "tansu_close", "key", "mado_side_open", "mado_side_close",
          "INPUT_BUTTON_EVENT_0", "INPUT_BUTTON_EVENT_1", "INPUT_BUTTON_EVENT_2", "INPUT_BUTTON_EVENT_3",
          "anim_man_door_run_loop", "anim_yakuza_run_move", "anim_yakuza_mado_in"});
  }
  void takeKey() {
    g.tap(obj("INPUT_BUTTON_EVENT_1"));
    g.tap(obj("INPUT_BUTTON_EVENT_2"));
    closePopup();
  }
  void openDoor() {
    takeKey();
    drag(slot(0), at("INPUT_BUTTON_EVENT_0"));
  }
};

const std::vector<std::string> kStart{"door_close",           "tansu_close",          "mado_side_close",
                                      "INPUT_BUTTON_EVENT_0", "INPUT_BUTTON_EVENT_1", "INPUT_BUTTON_EVENT_3"};

TEST_F(Stage1, StartsLockedWithTheKeyInTheClosedChestAndTheRightPageOpen) {
  EXPECT_TRUE(g.world->log().contains("stage 1 init..."));
  EXPECT_EQ(st().obj_door, 0);
  EXPECT_EQ(st().obj_tansu, 0);
  EXPECT_EQ(st().obj_key, 0);
  EXPECT_EQ(st().obj_mado, 0);
  EXPECT_EQ(shownObjects(), kStart);
  EXPECT_EQ(play().stageCode[1], play().objectStage->get<StageScript>());
  EXPECT_FALSE(frameButton(PlayCode::kLeftButtonPath).activeSelf());
  EXPECT_TRUE(frameButton(PlayCode::kRightButtonPath).activeSelf());
}

TEST_F(Stage1, ThePageButtonTurnsToTheWindowAndBack) {
  EXPECT_GT(at("INPUT_BUTTON_EVENT_3").x, 4.5f) << "off the page in view";
  toPage(PlayCode::PAGE_RIGHT);
  EXPECT_EQ(play().page, PlayCode::PAGE_RIGHT);
  EXPECT_NEAR(at("mado_side_close").x, 0, 0.6f) << "the window is in view";
  EXPECT_EQ(hitAt(obj("INPUT_BUTTON_EVENT_3")), &obj("INPUT_BUTTON_EVENT_3"));
  EXPECT_TRUE(frameButton(PlayCode::kLeftButtonPath).activeSelf());
  EXPECT_FALSE(frameButton(PlayCode::kRightButtonPath).activeSelf());
  toPage(PlayCode::PAGE_CENTER);
  EXPECT_EQ(play().page, PlayCode::PAGE_CENTER);
  EXPECT_EQ(hitAt(obj("INPUT_BUTTON_EVENT_0")), &obj("INPUT_BUTTON_EVENT_0"));
  EXPECT_EQ(st().obj_mado, 0) << "turning the page taps nothing";
}

TEST_F(Stage1, PlayedThroughToTheClearScreen) {
  // 1. The chest opens on the key.
  g.tap(obj("INPUT_BUTTON_EVENT_1"));
  EXPECT_EQ(st().obj_tansu, 1);
  EXPECT_EQ(st().obj_key, 1);
  EXPECT_EQ(shownObjects(), (std::vector<std::string>{"door_close", "tansu_open", "key", "mado_side_close",
                                                      "INPUT_BUTTON_EVENT_0", "INPUT_BUTTON_EVENT_2",
                                                      "INPUT_BUTTON_EVENT_3"}));
  // 2. The key.
  g.tap(obj("INPUT_BUTTON_EVENT_2"));
  EXPECT_EQ(st().obj_key, 2);
  EXPECT_EQ(play().items[0], Stage1Code::ITEM_KEY);
  EXPECT_TRUE(play().popup_item);
  closePopup();
  EXPECT_EQ(shownObjects(), (std::vector<std::string>{"door_close", "tansu_open", "mado_side_close",
                                                      "INPUT_BUTTON_EVENT_0", "INPUT_BUTTON_EVENT_3"}));
  // 3. Onto the door.
  drag(slot(0), at("INPUT_BUTTON_EVENT_0"));
  EXPECT_TRUE(g.world->log().contains("event_grab:0"));
  EXPECT_TRUE(g.world->log().contains("playCode.release:1"));
  EXPECT_EQ(st().obj_door, 1);
  EXPECT_EQ(st().obj_key, 2);
  EXPECT_EQ(play().items[0], -1);
  EXPECT_EQ(shownObjects(), (std::vector<std::string>{"door_open", "tansu_open", "mado_side_close",
                                                      "INPUT_BUTTON_EVENT_0", "INPUT_BUTTON_EVENT_3"}));
  EXPECT_EQ(play().clear_timer, 0);

  // 4. Out through the door.
  g.tap(obj("INPUT_BUTTON_EVENT_0"));
  EXPECT_EQ(st().obj_door, 1);
  EXPECT_FLOAT_EQ(play().clear_timer, 5 - kDt) << "started with 5 s and counted in the tap's own frame";
  g.frame();  // after 0 s
  EXPECT_TRUE(shown("anim_man_door_run_loop"));
  EXPECT_TRUE(playing("anim_man_door_run_loop"));
  EXPECT_FALSE(shown("anim_yakuza_run_move"));
  g.frames(118);  // just before 2 s
  EXPECT_TRUE(shown("anim_man_door_run_loop"));
  EXPECT_FALSE(shown("anim_yakuza_run_move"));
  g.frames(2);
  EXPECT_FALSE(shown("anim_man_door_run_loop"));
  EXPECT_TRUE(shown("anim_yakuza_run_move"));
  EXPECT_TRUE(playing("anim_yakuza_run_move"));

  // The window no longer counts.
  g.tap(obj("INPUT_BUTTON_EVENT_3"));
  EXPECT_EQ(st().obj_mado, 0);
  EXPECT_EQ(play().gameover_timer, 0);

  // 5. The clear timer runs out 5 s after the tap, then the fade to the clear screen.
  const int counted = 1 + 1 + 118 + 2 + 2;
  g.frames(framesToZero(5) - counted - 1);
  EXPECT_TRUE(playing("anim_yakuza_run_move")) << "the yakuza's run lasts until the clear screen";
  expectScreenNextFrame(MainProcessCode::STATE_SUCCESS);
  EXPECT_EQ(g.controller(MainProcessCode::STATE_SUCCESS).inits, 1);
}

// The side window loses from any point before the escape.
TEST_F(Stage1, TheSideWindowLetsTheYakuzaInAndMisses) {
  struct Case {
    const char* name;
    std::function<void(Stage1&)> setup;
    std::int32_t door;
  };
  const std::vector<Case> cases{
      {"at the start", [](Stage1&) {}, 0},
      {"with the key in hand", [](Stage1& t) { t.takeKey(); }, 0},
      {"with the door open", [](Stage1& t) { t.openDoor(); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reenter();
    c.setup(*this);
    toPage(PlayCode::PAGE_RIGHT);
    g.tap(obj("INPUT_BUTTON_EVENT_3"));
    EXPECT_EQ(st().obj_mado, 1);
    EXPECT_EQ(st().obj_door, c.door);
    EXPECT_FLOAT_EQ(play().gameover_timer, 3 - kDt);
    EXPECT_EQ(play().clear_timer, 0);
    EXPECT_TRUE(shown("mado_side_open"));
    EXPECT_FALSE(shown("mado_side_close"));
    EXPECT_TRUE(shown("INPUT_BUTTON_EVENT_3")) << "the window's target stays as the template has it";
    g.frame();  // after 0 s
    EXPECT_TRUE(shown("anim_yakuza_mado_in"));
    EXPECT_TRUE(playing("anim_yakuza_mado_in"));
    g.frames(framesToZero(3) - 3);
    EXPECT_TRUE(playing("anim_yakuza_mado_in")) << "the climb lasts until the miss screen";
    expectScreenNextFrame(MainProcessCode::STATE_MISS);
  }
}

TEST_F(Stage1, MovesWhoseGuardsFailDoNothing) {
  // The closed door, before the key...
  g.tap(obj("INPUT_BUTTON_EVENT_0"));
  EXPECT_EQ(play().clear_timer, 0);
  EXPECT_EQ(shownObjects(), kStart);
  // ...and with the key in hand.
  takeKey();
  g.tap(obj("INPUT_BUTTON_EVENT_0"));
  EXPECT_EQ(play().clear_timer, 0);
  EXPECT_EQ(st().obj_door, 0);
  // The open chest: its target is gone, and the event it would post changes nothing.
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_1"));
  obj("INPUT_BUTTON_EVENT_1").setActive(true);
  obj("INPUT_BUTTON_EVENT_2").setActive(true);
  g.tap(obj("INPUT_BUTTON_EVENT_1"));
  g.tap(obj("INPUT_BUTTON_EVENT_2"));
  EXPECT_EQ(st().obj_tansu, 1);
  EXPECT_EQ(st().obj_key, 2) << "the key stays taken";
  EXPECT_FALSE(play().popup_item);
  EXPECT_EQ(play().items[1], -1) << "no second key";
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_1"));
  EXPECT_FALSE(shown("key"));
  EXPECT_TRUE(shown("tansu_open"));
  // The key on the floor, then on the window: it stays in its slot.
  drag(slot(0), kFloor);
  EXPECT_FALSE(g.world->log().contains("event_grab:"));
  EXPECT_EQ(play().grab_release, -1);
  toPage(PlayCode::PAGE_RIGHT);
  drag(slot(0), at("INPUT_BUTTON_EVENT_3"));
  EXPECT_TRUE(g.world->log().contains("event_grab:3"));
  EXPECT_TRUE(g.world->log().contains("playCode.release:1"));
  EXPECT_EQ(play().items[0], Stage1Code::ITEM_KEY);
  EXPECT_EQ(st().obj_door, 0);
  EXPECT_EQ(st().obj_mado, 0) << "a drop is not a tap";
  EXPECT_EQ(play().gameover_timer, 0);
}

TEST_F(Stage1, ADropOnTheDoorBeforeTheKeyIsTakenDoesNothing) {
  g.tap(obj("INPUT_BUTTON_EVENT_1"));
  play().items[0] = Stage1Code::ITEM_KEY;  // held although the drawer still holds it
  drag(slot(0), at("INPUT_BUTTON_EVENT_0"));
  EXPECT_TRUE(g.world->log().contains("event_grab:0"));
  EXPECT_EQ(st().obj_door, 0);
  EXPECT_EQ(play().items[0], Stage1Code::ITEM_KEY);
}

TEST_F(Stage1, ARetryStartsFromTheBeginning) {
  openDoor();
  ASSERT_EQ(st().obj_door, 1);
  leave();
  enter();
  EXPECT_EQ(st().obj_door, 0);
  EXPECT_EQ(st().obj_tansu, 0);
  EXPECT_EQ(st().obj_key, 0);
  EXPECT_EQ(st().obj_mado, 0);
  EXPECT_EQ(shownObjects(), kStart);
}

// ---- layout of the room

// The key lies in the open drawer, over the chest's target, which goes with the opening.
TEST_F(Stage1, EveryTapTargetIsReachableOnItsPageAndClearOfTheBanner) { expectTargetsLaidOut({{event(1), event(2)}}); }

}  // namespace
}  // namespace escape::testing
