// Stage 4 played through the real frame loop on its own template: the fridge on the left page
// opened on the honey, the honey taken and dropped on the desk with the drawer open or shut, the
// bear coming in while play is held for 2 s, then the side door and the clear screen 3 s later;
// the side door opened too early from any point before the drop, which loses after 3 s; the
// drawer that only toggles; the guards, wrong drops and a retry; and the layout of both pages.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "stage_fixture.h"
#include "stages/stage4_code.h"

namespace escape::testing {
namespace {

struct Stage4 : StageFixture<Stage4Code, 4> {
  std::vector<PageTarget> targets() const override {
    return eventTargets({kCenter, kCenter, kLeft, kLeft});
  }
  // The objects whose visibility the stage sets, shown ones listed.
  std::vector<std::string> shownObjects() override {
    return shownAmong({"door_side_open", "door_side_close", "kuma_front", "desk_open", "desk_close", "reizouko_open",
                       "reizouko_close", "hatimitsu", "hatimitsu_on", "INPUT_BUTTON_EVENT_0", "INPUT_BUTTON_EVENT_1",
                       "INPUT_BUTTON_EVENT_2", "INPUT_BUTTON_EVENT_3", "anim_man_run_loop", "anim_man_sirimoti_loop",
                       "anim_kuma_in"});
  }
  // From the centre page: the fridge opened, the honey taken, back on the centre page.
  void takeHoney() {
    toPage(PlayCode::PAGE_LEFT);
    g.tap(obj("INPUT_BUTTON_EVENT_2"));
    g.tap(obj("INPUT_BUTTON_EVENT_3"));
    closePopup();
    toPage(PlayCode::PAGE_CENTER);
  }
  // The honey onto the desk, then the 2 s hold waited out.
  void honeyOnDesk() {
    takeHoney();
    drag(slot(0), at("INPUT_BUTTON_EVENT_1"));
    g.frames(framesToZero(Stage4Code::KUMA_IN_WAIT));
  }
};

const std::vector<std::string> kStart{"door_side_close",      "desk_close",           "reizouko_close",
                                      "INPUT_BUTTON_EVENT_0", "INPUT_BUTTON_EVENT_1", "INPUT_BUTTON_EVENT_2"};

TEST_F(Stage4, StartsWithEverythingShutAndTheKitchenToTheLeft) {
  EXPECT_TRUE(g.world->log().contains("stage 4 init..."));
  const Stage4Code::Statics& s = st();
  for (std::int32_t v : {s.obj_door, s.obj_kuma, s.obj_desk, s.obj_reizouko, s.obj_hatimistu, s.obj_hatimitsu_on})
    EXPECT_EQ(v, 0);
  EXPECT_EQ(shownObjects(), kStart);
  EXPECT_EQ(play().stageCode[4], play().objectStage->get<StageScript>());
  EXPECT_TRUE(frameButton(PlayCode::kLeftButtonPath).activeSelf());
  EXPECT_FALSE(frameButton(PlayCode::kRightButtonPath).activeSelf()) << "the room has no right page";
  toPage(PlayCode::PAGE_LEFT);
  EXPECT_EQ(play().page, PlayCode::PAGE_LEFT);
  EXPECT_EQ(hitAt(obj("INPUT_BUTTON_EVENT_2")), &obj("INPUT_BUTTON_EVENT_2")) << "the fridge is in view";
  EXPECT_FALSE(frameButton(PlayCode::kLeftButtonPath).activeSelf());
  EXPECT_TRUE(frameButton(PlayCode::kRightButtonPath).activeSelf());
}

TEST_F(Stage4, PlayedThroughToTheClearScreen) {
  // 1. The fridge opens on the honey; its own target goes.
  toPage(PlayCode::PAGE_LEFT);
  g.tap(obj("INPUT_BUTTON_EVENT_2"));
  EXPECT_EQ(st().obj_reizouko, 1);
  EXPECT_EQ(st().obj_hatimistu, 1);
  EXPECT_EQ(shownObjects(), (std::vector<std::string>{"door_side_close", "desk_close", "reizouko_open", "hatimitsu",
                                                      "INPUT_BUTTON_EVENT_0", "INPUT_BUTTON_EVENT_1",
                                                      "INPUT_BUTTON_EVENT_3"}));
  EXPECT_EQ(hitAt(obj("INPUT_BUTTON_EVENT_3")), &obj("INPUT_BUTTON_EVENT_3"));
  // 2. The honey.
  g.tap(obj("INPUT_BUTTON_EVENT_3"));
  EXPECT_EQ(st().obj_hatimistu, 2);
  EXPECT_EQ(play().items[0], Stage4Code::ITEM_HATIMITSU);
  EXPECT_TRUE(play().popup_item);
  closePopup();
  EXPECT_EQ(shownObjects(), (std::vector<std::string>{"door_side_close", "desk_close", "reizouko_open",
                                                      "INPUT_BUTTON_EVENT_0", "INPUT_BUTTON_EVENT_1"}));
  // 3. Onto the desk: the bear comes in, and play is held for 2 s.
  toPage(PlayCode::PAGE_CENTER);
  drag(slot(0), at("INPUT_BUTTON_EVENT_1"));
  EXPECT_TRUE(g.world->log().contains("event_grab:1"));
  EXPECT_TRUE(g.world->log().contains("playCode.release:8"));
  EXPECT_EQ(st().obj_hatimitsu_on, 1);
  EXPECT_EQ(play().items[0], -1);
  EXPECT_FLOAT_EQ(play().wait_timer, 2 - kDt) << "started with 2 s and counted in the drop's own frame";
  EXPECT_EQ(play().clear_timer, 0);
  EXPECT_EQ(play().gameover_timer, 0);
  g.frame();  // after 0 s
  EXPECT_TRUE(shown("anim_kuma_in"));
  EXPECT_TRUE(playing("anim_kuma_in"));
  EXPECT_TRUE(shown("hatimitsu_on"));
  // A tap on the door while the bear comes in is not seen.
  g.tap(obj("INPUT_BUTTON_EVENT_0"));
  EXPECT_EQ(st().obj_door, 0);
  const int held = 1 + 1 + 2;
  g.frames(framesToZero(2) - held - 1);
  EXPECT_GT(play().wait_timer, 0);
  EXPECT_TRUE(playing("anim_kuma_in")) << "the bear's clip fills the hold";
  g.frame();
  EXPECT_EQ(play().wait_timer, 0);
  EXPECT_EQ(st().obj_door, 0) << "the held tap did not count later either";
  EXPECT_EQ(st().obj_kuma, 0);

  // 4. One tap on the door: out.
  g.tap(obj("INPUT_BUTTON_EVENT_0"));
  EXPECT_EQ(st().obj_door, 1);
  EXPECT_EQ(st().obj_kuma, 0);
  EXPECT_FLOAT_EQ(play().clear_timer, 3 - kDt);
  EXPECT_EQ(play().gameover_timer, 0);
  g.frame();  // after 0 s
  EXPECT_EQ(shownObjects(), (std::vector<std::string>{"door_side_open", "desk_close", "reizouko_open", "hatimitsu_on",
                                                      "INPUT_BUTTON_EVENT_1", "anim_man_run_loop", "anim_kuma_in"}));
  EXPECT_TRUE(playing("anim_man_run_loop"));

  // 5. The clear timer runs out 3 s after the tap, then the fade to the clear screen.
  const int counted = 1 + 1;
  g.frames(framesToZero(3) - counted - 1);
  EXPECT_TRUE(playing("anim_man_run_loop")) << "the hero's run lasts until the clear screen";
  expectScreenNextFrame(MainProcessCode::STATE_SUCCESS);
}

// The side door loses from any point before the honey is on the desk.
TEST_F(Stage4, TheSideDoorOpenedTooEarlyLetsTheBearInAndMisses) {
  struct Case {
    const char* name;
    std::function<void(Stage4&)> setup;
  };
  const std::vector<Case> cases{
      {"on the first tap", [](Stage4&) {}},
      {"with the drawer open", [](Stage4& t) { t.g.tap(t.obj("INPUT_BUTTON_EVENT_1")); }},
      {"with the fridge open",
       [](Stage4& t) {
         t.toPage(PlayCode::PAGE_LEFT);
         t.g.tap(t.obj("INPUT_BUTTON_EVENT_2"));
         t.toPage(PlayCode::PAGE_CENTER);
       }},
      {"with the honey in hand", [](Stage4& t) { t.takeHoney(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reenter();
    c.setup(*this);
    g.tap(obj("INPUT_BUTTON_EVENT_0"));
    EXPECT_EQ(st().obj_door, 1);
    EXPECT_EQ(st().obj_kuma, 1);
    EXPECT_FLOAT_EQ(play().gameover_timer, 3 - kDt);
    EXPECT_EQ(play().clear_timer, 0);
    EXPECT_TRUE(shown("door_side_open"));
    EXPECT_TRUE(shown("kuma_front"));
    EXPECT_FALSE(shown("door_side_close"));
    EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_0"));
    g.frame();  // after 0 s
    EXPECT_TRUE(shown("anim_man_sirimoti_loop"));
    EXPECT_FALSE(shown("anim_man_run_loop"));
    g.frames(framesToZero(3) - 3);
    EXPECT_TRUE(playing("anim_man_sirimoti_loop")) << "the fall lasts until the miss screen";
    expectScreenNextFrame(MainProcessCode::STATE_MISS);
  }
}

TEST_F(Stage4, TheDrawerOnlyToggles) {
  for (int n = 1; n <= 5; ++n) {
    g.tap(obj("INPUT_BUTTON_EVENT_1"));
    EXPECT_EQ(st().obj_desk, n % 2);
    EXPECT_EQ(shown("desk_open"), n % 2 == 1);
    EXPECT_EQ(shown("desk_close"), n % 2 == 0);
    EXPECT_TRUE(shown("INPUT_BUTTON_EVENT_1")) << "the desk stays tappable";
  }
  st().obj_desk = 0;
  g.tap(obj("INPUT_BUTTON_EVENT_1"));
  g.tap(obj("INPUT_BUTTON_EVENT_1"));
  EXPECT_EQ(shownObjects(), kStart) << "nothing but the drawer changed";
  EXPECT_EQ(play().items[0], -1);
  EXPECT_EQ(play().wait_timer, 0);
}

TEST_F(Stage4, TheHoneyGoesOnTheDeskWithTheDrawerOpenOrShut) {
  for (std::int32_t desk : {0, 1}) {
    SCOPED_TRACE(desk);
    if (desk == 1) enter();
    takeHoney();
    if (desk == 1) g.tap(obj("INPUT_BUTTON_EVENT_1"));
    ASSERT_EQ(st().obj_desk, desk);
    drag(slot(0), at("INPUT_BUTTON_EVENT_1"));
    EXPECT_EQ(st().obj_hatimitsu_on, 1);
    EXPECT_EQ(st().obj_desk, desk) << "a drop is not a tap";
    EXPECT_EQ(play().items[0], -1);
    EXPECT_GT(play().wait_timer, 0);
  }
}

TEST_F(Stage4, AfterTheBearIsInTheDrawerStillTogglesAndTheDoorStillClears) {
  honeyOnDesk();
  g.tap(obj("INPUT_BUTTON_EVENT_1"));
  EXPECT_EQ(st().obj_desk, 1);
  EXPECT_TRUE(shown("hatimitsu_on")) << "the honey stays on the open desk";
  EXPECT_TRUE(shown("anim_kuma_in"));
  EXPECT_EQ(hitAt(obj("INPUT_BUTTON_EVENT_1")), &obj("INPUT_BUTTON_EVENT_1")) << "the bear takes no taps";
  g.tap(obj("INPUT_BUTTON_EVENT_0"));
  EXPECT_EQ(st().obj_kuma, 0);
  EXPECT_GT(play().clear_timer, 0);
}

TEST_F(Stage4, MovesWhoseGuardsFailDoNothing) {
  // The fridge opens only once, and the honey is taken only once, even if their events come again.
  toPage(PlayCode::PAGE_LEFT);
  g.tap(obj("INPUT_BUTTON_EVENT_2"));
  g.tap(obj("INPUT_BUTTON_EVENT_3"));
  closePopup();
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_2"));
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_3"));
  obj("INPUT_BUTTON_EVENT_3").setActive(true);
  g.tap(obj("INPUT_BUTTON_EVENT_3"));
  obj("INPUT_BUTTON_EVENT_2").setActive(true);
  g.tap(obj("INPUT_BUTTON_EVENT_2"));
  EXPECT_EQ(st().obj_reizouko, 1);
  EXPECT_EQ(st().obj_hatimistu, 2) << "not back in the fridge";
  EXPECT_FALSE(play().popup_item);
  EXPECT_EQ(play().items[1], -1) << "no second jar";
  EXPECT_FALSE(shown("hatimitsu"));
  EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_2"));
  EXPECT_TRUE(shown("reizouko_open"));
  // The honey on the floor, then back on the fridge: it stays in its slot.
  drag(slot(0), kFloor);
  EXPECT_FALSE(g.world->log().contains("event_grab:"));
  EXPECT_EQ(play().grab_release, -1);
  obj("INPUT_BUTTON_EVENT_2").setActive(true);  // the fridge's target, forced live: no drop rule names it
  drag(slot(0), at("INPUT_BUTTON_EVENT_2"));
  EXPECT_TRUE(g.world->log().contains("event_grab:2"));
  EXPECT_EQ(play().items[0], Stage4Code::ITEM_HATIMITSU);
  EXPECT_EQ(st().obj_hatimitsu_on, 0);
  // On the side door: not a drop target, and no door opens.
  toPage(PlayCode::PAGE_CENTER);
  drag(slot(0), at("INPUT_BUTTON_EVENT_0"));
  EXPECT_TRUE(g.world->log().contains("event_grab:0"));
  EXPECT_TRUE(g.world->log().contains("playCode.release:8"));
  EXPECT_EQ(play().items[0], Stage4Code::ITEM_HATIMITSU);
  EXPECT_EQ(st().obj_hatimitsu_on, 0);
  EXPECT_EQ(st().obj_door, 0) << "a drop is not a tap";
  EXPECT_EQ(play().gameover_timer, 0);
  EXPECT_EQ(play().wait_timer, 0);
}

TEST_F(Stage4, AnItemThatIsNotHeldIsNotPlacedOnTheDesk) {
  // Another item over the desk, and the honey let go after it left the inventory.
  play().items[0] = 1;
  drag(slot(0), at("INPUT_BUTTON_EVENT_1"));
  EXPECT_TRUE(g.world->log().contains("playCode.release:1"));
  EXPECT_EQ(st().obj_hatimitsu_on, 0);
  EXPECT_EQ(play().items[0], 1);
  play().items[0] = -1;
  releaseOver(Stage4Code::ITEM_HATIMITSU, 1);
  EXPECT_TRUE(g.world->log().contains("playCode.release:8"));
  EXPECT_EQ(st().obj_hatimitsu_on, 0);
  EXPECT_EQ(play().wait_timer, 0);
  EXPECT_FALSE(shown("anim_kuma_in"));
}

TEST_F(Stage4, ARetryStartsFromTheBeginning) {
  honeyOnDesk();
  g.tap(obj("INPUT_BUTTON_EVENT_1"));
  ASSERT_EQ(st().obj_hatimitsu_on, 1);
  leave();
  enter();
  const Stage4Code::Statics& s = st();
  for (std::int32_t v : {s.obj_door, s.obj_kuma, s.obj_desk, s.obj_reizouko, s.obj_hatimistu, s.obj_hatimitsu_on})
    EXPECT_EQ(v, 0);
  EXPECT_EQ(shownObjects(), kStart);
  EXPECT_EQ(play().items[0], -1);
}

// ---- layout of the room

TEST_F(Stage4, EveryTapTargetIsReachableOnItsPageAndClearOfTheBanner) {
  // The fridge's target (2) and the honey's (3) are never live together.
  expectTargetsLaidOut({{event(2), event(3)}});
}

}  // namespace
}  // namespace escape::testing
