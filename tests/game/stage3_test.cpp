// Stage 3 played through the real frame loop on its own template: open box 3, take the cat food,
// feed the cat, take the mat it slept on, lay the mat at the top of the stairs and throw the hero
// down onto it; the escape's scene at 0, 2 and 4 s and the clear screen at 7 s; the two losing
// moves (box 1, the bare exit spot) from several points of the play; the empty boxes; the moves
// whose guards fail; a retry; and the layout of the tap targets over three pages.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "stage_fixture.h"
#include "stages/stage3_code.h"

namespace escape::testing {
namespace {

// The tap target of box i, inside the "danballs" group.
std::string boxTarget(int i) { return "danballs/" + event(Stage3Code::EVENT_BOX0 + i); }

struct Stage3 : StageFixture<Stage3Code, 3> {
  std::vector<PageTarget> targets() const override {
    std::vector<PageTarget> out = eventTargets({kCenter, kLeft, kLeft, kRight}, 6);
    for (int i = 0; i < 5; ++i) out.push_back({boxTarget(i), kCenter});
    return out;
  }
  // The objects whose visibility the stage sets or its scenes change, shown ones listed.
  std::vector<std::string> shownObjects() override {
    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i) {
      names.push_back("danballs/danball_open" + std::to_string(i));
      names.push_back("danballs/danball_close" + std::to_string(i));
      names.push_back(boxTarget(i));
    }
    for (const char* n : {"nekokan", "esa_on", "esa_off", "neko_goron", "neko_taberu", "tatami", "anim_tatami_move",
                          "INPUT_BUTTON_EVENT_6", "INPUT_BUTTON_EVENT_7", "INPUT_BUTTON_EVENT_8", "INPUT_BUTTON_EVENT_9",
                          "anim_man_front_down", "anim_yakuza_run_move", "anim_yakuza_run_move_stop",
                          "anim_yakuza_danball_in"})
      names.push_back(n);
    std::vector<std::string> out;
    for (const std::string& n : names)
      if (shown(n)) out.push_back(n);
    return out;
  }
  void openBox(int i) { g.tap(obj(boxTarget(i))); }
  void takeFood() {
    openBox(Stage3Code::BOX_NEKOKAN);
    g.tap(obj(event(Stage3Code::EVENT_NEKOKAN)));
    closePopup();
  }
  void feedCat() {
    takeFood();
    drag(slot(0), at(event(Stage3Code::EVENT_DISH)));
  }
  void takeMat() {
    feedCat();
    g.tap(obj(event(Stage3Code::EVENT_TATAMI)));
    closePopup();
  }
  void layMat() {
    takeMat();
    drag(slot(0), at(event(Stage3Code::EVENT_EXIT)));
  }
  // Every field at its starting value and the room as init leaves it.
  void expectStartingState();
  AnimationPlayer& player(const std::string& name) { return *obj(name).get<AnimationPlayer>(); }
};

const std::vector<std::string> kStart{
    "danballs/danball_close0", "danballs/INPUT_BUTTON_EVENT_1", "danballs/danball_close1",
    "danballs/INPUT_BUTTON_EVENT_2", "danballs/danball_close2", "danballs/INPUT_BUTTON_EVENT_3",
    "danballs/danball_close3", "danballs/INPUT_BUTTON_EVENT_4", "danballs/danball_close4",
    "danballs/INPUT_BUTTON_EVENT_5", "esa_off", "neko_goron", "tatami", "INPUT_BUTTON_EVENT_7",
    "INPUT_BUTTON_EVENT_8", "INPUT_BUTTON_EVENT_9"};

void Stage3::expectStartingState() {
  EXPECT_EQ(st().obj_danballs, (std::array<std::int32_t, 5>{0, 0, 0, 0, 0}));
  EXPECT_EQ(st().obj_nekokan, 0);
  EXPECT_EQ(st().obj_esa, 0);
  EXPECT_EQ(st().obj_tatami, 0);
  EXPECT_EQ(st().obj_tatami_move, 0);
  EXPECT_EQ(shownObjects(), kStart);
}

TEST_F(Stage3, StartsWithEveryBoxShutAndTheCatAsleepOnTheMat) {
  EXPECT_TRUE(g.world->log().contains("stage 3 init..."));
  expectStartingState();
  EXPECT_EQ(play().stageCode[3], play().objectStage->get<StageScript>());
  EXPECT_TRUE(frameButton(PlayCode::kLeftButtonPath).activeSelf());
  EXPECT_TRUE(frameButton(PlayCode::kRightButtonPath).activeSelf());
}

TEST_F(Stage3, PlayedThroughToTheClearScreen) {
  // 1. Box 3 opens on the can; the can's target appears only now.
  EXPECT_FALSE(shown(event(6)));
  openBox(3);
  EXPECT_EQ(st().obj_danballs[3], 1);
  EXPECT_EQ(st().obj_nekokan, 1);
  EXPECT_TRUE(shown("danballs/danball_open3"));
  EXPECT_FALSE(shown("danballs/danball_close3"));
  EXPECT_FALSE(shown(boxTarget(3)));
  EXPECT_TRUE(shown("nekokan"));
  EXPECT_TRUE(shown(event(6)));
  EXPECT_EQ(play().gameover_timer, 0);
  // 2. The can: the cat food, and the can's target goes again.
  g.tap(obj(event(6)));
  EXPECT_EQ(st().obj_nekokan, 2);
  EXPECT_EQ(play().items[0], Stage3Code::ITEM_ESA);
  EXPECT_TRUE(play().popup_item);
  closePopup();
  EXPECT_FALSE(shown("nekokan"));
  EXPECT_FALSE(shown(event(6)));
  // 3. The food in the dish: the cat gets off the mat to eat.
  drag(slot(0), at(event(8)));
  EXPECT_TRUE(g.world->log().contains("event_grab:8"));
  EXPECT_TRUE(g.world->log().contains("playCode.release:6"));
  EXPECT_EQ(st().obj_esa, 1);
  EXPECT_EQ(play().items[0], -1);
  EXPECT_EQ(shownAmong({"esa_on", "esa_off", "INPUT_BUTTON_EVENT_8", "neko_goron", "neko_taberu", "tatami"}),
            (std::vector<std::string>{"esa_on", "neko_taberu", "tatami"}));
  // 4. The mat.
  g.tap(obj(event(7)));
  EXPECT_EQ(st().obj_tatami, 1);
  EXPECT_EQ(play().items[0], Stage3Code::ITEM_TATAMI);
  closePopup();
  EXPECT_FALSE(shown("tatami"));
  EXPECT_TRUE(shown(event(7))) << "the mat's target stays as the template has it";
  // 5. Laid at the top of the stairs; it lies still until the escape.
  drag(slot(0), at(event(9)));
  EXPECT_TRUE(g.world->log().contains("event_grab:9"));
  EXPECT_EQ(st().obj_tatami_move, 1);
  EXPECT_EQ(play().items[0], -1);
  EXPECT_TRUE(shown("anim_tatami_move"));
  EXPECT_FALSE(player("anim_tatami_move").isPlaying());
  EXPECT_EQ(play().clear_timer, 0);

  // 6. The exit spot: the hero throws himself down onto the mat.
  g.tap(obj(event(9)));
  EXPECT_FLOAT_EQ(play().clear_timer, 7 - kDt) << "started with 7 s and counted in the tap's own frame";
  EXPECT_EQ(play().gameover_timer, 0);
  g.frame();  // after 0 s
  EXPECT_TRUE(shown("anim_man_front_down"));
  EXPECT_TRUE(playing("anim_man_front_down"));
  g.frames(118);  // just before 2 s
  EXPECT_FALSE(player("anim_tatami_move").isPlaying("tatami_move"));
  g.frames(2);
  EXPECT_TRUE(player("anim_tatami_move").isPlaying("tatami_move")) << "the mat slides away with him";
  EXPECT_FALSE(shown("anim_yakuza_run_move"));
  g.frames(118);  // just before 4 s
  EXPECT_FALSE(shown("anim_yakuza_run_move"));
  g.frames(2);
  EXPECT_TRUE(shown("anim_yakuza_run_move"));
  EXPECT_TRUE(playing("anim_yakuza_run_move"));
  EXPECT_FALSE(shown("anim_yakuza_run_move_stop"));
  // Nothing the player does counts any more.
  g.tap(obj(boxTarget(1)));
  EXPECT_EQ(st().obj_danballs[1], 0);
  EXPECT_EQ(play().gameover_timer, 0);
  // 7. The clear screen 7 s after the tap.
  const int counted = 1 + 1 + 118 + 2 + 118 + 2 + 2;
  g.frames(framesToZero(7) - counted - 1);
  EXPECT_TRUE(playing("anim_yakuza_run_move")) << "the yakuza's run lasts until the clear screen";
  expectScreenNextFrame(MainProcessCode::STATE_SUCCESS);
}

// Box 1 loses whatever else has happened; so does the exit spot without the mat lying there.
TEST_F(Stage3, TheLosingMovesEndOnTheMissScreenAfterFiveSeconds) {
  struct Case {
    const char* name;
    std::function<void(Stage3&)> setup;
    std::string tap;     // the losing target
    const char* scene;   // shown by a delayed call after the tap
    int sceneFrame;      // frames after the tap's own frame until it shows
  };
  const std::string box1 = boxTarget(Stage3Code::BOX_YAKUZA), exit = event(Stage3Code::EVENT_EXIT);
  const std::vector<Case> cases{
      {"box 1 at the start", [](Stage3&) {}, box1, "anim_yakuza_danball_in", 1},
      {"box 1 with the mat laid", [](Stage3& t) { t.layMat(); }, box1, "anim_yakuza_danball_in", 1},
      {"the exit spot at the start", [](Stage3&) {}, exit, "anim_yakuza_run_move_stop", 121},
      {"the exit spot with the mat in hand", [](Stage3& t) { t.takeMat(); }, exit, "anim_yakuza_run_move_stop", 121},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reenter();
    c.setup(*this);
    g.tap(obj(c.tap));
    EXPECT_FLOAT_EQ(play().gameover_timer, 5 - kDt);
    EXPECT_EQ(play().clear_timer, 0);
    if (c.tap == exit) {
      g.frame();
      EXPECT_TRUE(shown("anim_man_front_down")) << "the hero throws himself down either way";
      g.frames(c.sceneFrame - 3);
      EXPECT_FALSE(shown(c.scene));
      g.frames(2);
    } else {
      EXPECT_EQ(st().obj_danballs[1], 1);
      EXPECT_TRUE(shown("danballs/danball_open1"));
      g.frames(c.sceneFrame);
    }
    EXPECT_TRUE(shown(c.scene));
    EXPECT_TRUE(playing(c.scene));
    EXPECT_FALSE(player("anim_tatami_move").isPlaying());
    EXPECT_FALSE(shown("anim_yakuza_run_move"));
    expectScreenAfter(5, MainProcessCode::STATE_MISS, 1 + c.sceneFrame);
  }
}

TEST_F(Stage3, BoxesZeroTwoAndFourOpenOnNothing) {
  for (int i : {0, 2, 4}) {
    SCOPED_TRACE(i);
    openBox(i);
    EXPECT_EQ(st().obj_danballs[i], 1);
    EXPECT_TRUE(shown("danballs/danball_open" + std::to_string(i)));
    EXPECT_FALSE(shown("danballs/danball_close" + std::to_string(i)));
    EXPECT_FALSE(shown(boxTarget(i)));
  }
  EXPECT_EQ(st().obj_nekokan, 0);
  EXPECT_FALSE(shown(event(6)));
  EXPECT_FALSE(play().popup_item);
  EXPECT_EQ(play().gameover_timer, 0);
  EXPECT_EQ(play().clear_timer, 0);
}

TEST_F(Stage3, MovesWhoseGuardsFailDoNothing) {
  // The mat while the cat sleeps on it.
  g.tap(obj(event(7)));
  EXPECT_EQ(st().obj_tatami, 0);
  EXPECT_FALSE(play().popup_item);
  // The can's target before box 3 is open, were it live.
  obj(event(6)).setActive(true);
  g.tap(obj(event(6)));
  EXPECT_EQ(st().obj_nekokan, 0);
  EXPECT_FALSE(play().popup_item);
  // An open box tapped again, were its target live.
  openBox(0);
  obj(boxTarget(0)).setActive(true);
  openBox(0);
  EXPECT_EQ(st().obj_danballs[0], 1);
  EXPECT_FALSE(shown(boxTarget(0)));
  // The food on the floor, on the exit spot and on the mat: it stays in its slot.
  takeFood();
  drag(slot(0), kFloor);
  EXPECT_FALSE(g.world->log().contains("event_grab:"));
  for (int t : {Stage3Code::EVENT_EXIT, Stage3Code::EVENT_TATAMI}) {
    drag(slot(0), at(event(t)));
    EXPECT_TRUE(g.world->log().contains("event_grab:" + std::to_string(t)));
    EXPECT_EQ(play().items[0], Stage3Code::ITEM_ESA);
  }
  EXPECT_EQ(st().obj_esa, 0);
  EXPECT_EQ(st().obj_tatami_move, 0);
  EXPECT_EQ(play().gameover_timer, 0) << "a drop on the exit spot is not a tap";
  EXPECT_EQ(play().clear_timer, 0);
  // The mat on the dish stays in its slot too.
  drag(slot(0), at(event(Stage3Code::EVENT_DISH)));
  g.tap(obj(event(7)));
  closePopup();
  ASSERT_EQ(play().items[0], Stage3Code::ITEM_TATAMI);
  obj(event(8)).setActive(true);
  drag(slot(0), at(event(8)));
  EXPECT_EQ(play().items[0], Stage3Code::ITEM_TATAMI);
  EXPECT_EQ(st().obj_tatami_move, 0);
  EXPECT_EQ(st().obj_esa, 1);
}

TEST_F(Stage3, ASecondMatOrFoodIsNotTakenOnceItsSpotIsFilled) {
  layMat();
  ASSERT_EQ(st().obj_tatami_move, 1);
  play().items[0] = Stage3Code::ITEM_TATAMI;  // another mat held somehow
  play().items[1] = Stage3Code::ITEM_ESA;
  drag(slot(0), at(event(9)));
  obj(event(8)).setActive(true);
  drag(slot(1), at(event(8)));
  EXPECT_EQ(play().items[0], Stage3Code::ITEM_TATAMI);
  EXPECT_EQ(play().items[1], Stage3Code::ITEM_ESA);
  EXPECT_EQ(play().clear_timer, 0);
}

TEST_F(Stage3, ARetryStartsFromTheBeginning) {
  openBox(0);
  layMat();
  ASSERT_EQ(st().obj_tatami_move, 1);
  leave();
  enter();
  expectStartingState();
  EXPECT_EQ(play().items[0], -1);
}

// ---- layout of the room

TEST_F(Stage3, EveryTapTargetIsReachableOnItsPageAndClearOfTheFrameAndTheBanner) {
  // The can's target takes the place of box 3's once that box is open.
  expectTargetsLaidOut({{boxTarget(Stage3Code::BOX_NEKOKAN), event(Stage3Code::EVENT_NEKOKAN)}});
  // And in that state, with the open box and the can drawn, a tap still reaches it.
  enter();
  openBox(Stage3Code::BOX_NEKOKAN);
  expectReached(event(Stage3Code::EVENT_NEKOKAN));
}

}  // namespace
}  // namespace escape::testing
