// Stage 7 played through the real frame loop on its own template: peel 0 picked up, door 1 opened
// and run through while the yakuza skids on peel 1, the clear 4 s after the run; the run scene each
// combination of peels chooses (the escape, the hero's skid at 1 s, the yakuza's catch), peel 2
// making no difference; door 0 that loses at any time after 2 s; peels dragged onto the doors;
// picked-up peels that cannot be picked up again; a retry; the delayed-call targets by name; and
// the layout of the five tap targets over the centre and right pages.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "stage_fixture.h"
#include "stages/stage7_code.h"

namespace escape::testing {
namespace {

struct Stage7 : StageFixture<Stage7Code, 7> {
  // Peel 2's target lies on the right page; the doors and the other peels on the centre page.
  std::vector<PageTarget> targets() const override {
    return eventTargets({kCenter, kCenter, kCenter, kCenter, kRight});
  }
  std::vector<std::string> shownObjects() override {
    return shownAmong({"door_side_open0", "door_side_close0", "door_side_open1", "door_side_close1", "banana_kawa0",
                       "banana_kawa1", "banana_kawa2", "INPUT_BUTTON_EVENT_0", "INPUT_BUTTON_EVENT_1",
                       "INPUT_BUTTON_EVENT_2", "INPUT_BUTTON_EVENT_3", "INPUT_BUTTON_EVENT_4", "anim_man_banana",
                       "anim_man_run_loop", "anim_yakuza_run_move_banana", "anim_yakuza_run_move_stop"});
  }
  std::vector<std::string> shownScenes() {
    return shownAmong({"anim_man_banana", "anim_man_run_loop", "anim_yakuza_run_move_banana", "anim_yakuza_run_move_stop"});
  }
  void pickUp(int peel) {
    tapOn(2 + peel);
    closePopup();
  }
};

const std::vector<std::string> kStart{"door_side_close0",     "door_side_close1",     "banana_kawa0",
                                      "banana_kawa1",         "banana_kawa2",         "INPUT_BUTTON_EVENT_0",
                                      "INPUT_BUTTON_EVENT_1", "INPUT_BUTTON_EVENT_2", "INPUT_BUTTON_EVENT_3",
                                      "INPUT_BUTTON_EVENT_4"};

TEST_F(Stage7, StartsWithBothDoorsShutAndThreePeelsOnTheFloor) {
  EXPECT_TRUE(g.world->log().contains("stage 7 init..."));
  EXPECT_EQ(st().obj_door_side0, 0);
  EXPECT_EQ(st().obj_door_side1, 0);
  EXPECT_EQ(st().obj_banana_kawa, (std::array<std::int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(shownObjects(), kStart);
  EXPECT_EQ(play().stageCode[7], play().objectStage->get<StageScript>());
  EXPECT_FALSE(frameButton(PlayCode::kLeftButtonPath).activeSelf()) << "no left page";
  EXPECT_TRUE(frameButton(PlayCode::kRightButtonPath).activeSelf());
  toPage(PlayCode::PAGE_RIGHT);
  EXPECT_FALSE(frameButton(PlayCode::kRightButtonPath).activeSelf());
  EXPECT_TRUE(frameButton(PlayCode::kLeftButtonPath).activeSelf());
}

TEST_F(Stage7, PlayedThroughToTheClearScreen) {
  // 1. Peel 0, leaving peel 1.
  tapOn(2);
  EXPECT_EQ(st().obj_banana_kawa, (std::array<std::int32_t, 3>{1, 0, 0}));
  EXPECT_EQ(play().items[0], 15);
  EXPECT_EQ(popupText(), "バナナの皮をゲット！");
  closePopup();
  EXPECT_EQ(shownAmong({"banana_kawa0", "banana_kawa1", event(2).c_str(), event(3).c_str()}),
            (std::vector<std::string>{"banana_kawa1", event(3)}));
  // 2. The first tap only opens door 1.
  tapOn(1);
  EXPECT_EQ(st().obj_door_side1, 1);
  EXPECT_EQ(shownAmong({"door_side_open1", "door_side_close1", event(1).c_str()}),
            (std::vector<std::string>{"door_side_open1", event(1)}));
  EXPECT_EQ(play().clear_timer, 0);
  g.frames(30);
  EXPECT_EQ(shownScenes(), std::vector<std::string>{});
  // 3. The second is the run: the yakuza chasing him skids on peel 1.
  tapOn(1);
  EXPECT_EQ(st().obj_door_side1, 1);
  EXPECT_FLOAT_EQ(play().clear_timer, 4 - kDt);
  EXPECT_EQ(play().gameover_timer, 0);
  g.frame();  // after 0 s
  EXPECT_EQ(shownScenes(), (std::vector<std::string>{"anim_man_run_loop", "anim_yakuza_run_move_banana"}));
  EXPECT_TRUE(playing("anim_man_run_loop"));
  EXPECT_TRUE(playing("anim_yakuza_run_move_banana"));
  g.frames(70);  // past 1 s: he runs on
  EXPECT_EQ(shownScenes(), (std::vector<std::string>{"anim_man_run_loop", "anim_yakuza_run_move_banana"}));
  // Nothing counts any more: door 0 stays shut.
  tapOn(0);
  EXPECT_EQ(st().obj_door_side0, 0);
  EXPECT_EQ(play().gameover_timer, 0);
  expectScreenAfter(4, MainProcessCode::STATE_SUCCESS, 1 + 1 + 70 + 2);
}

// The peels decide the run; peel 2 never matters.
TEST_F(Stage7, ThePeelsChooseTheRun) {
  enum class Scene { Escape, Caught, Skid };
  struct Case {
    std::array<std::int32_t, 3> peels;
    Scene scene;
  };
  const Case cases[] = {
      {{1, 0, 0}, Scene::Escape}, {{1, 0, 1}, Scene::Escape}, {{1, 1, 0}, Scene::Caught}, {{1, 1, 1}, Scene::Caught},
      {{0, 0, 0}, Scene::Skid},   {{0, 0, 1}, Scene::Skid},   {{0, 1, 0}, Scene::Skid},   {{0, 1, 1}, Scene::Skid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.peels));
    reenter();
    for (int i = 0; i < 3; ++i)
      if (c.peels[static_cast<std::size_t>(i)]) pickUp(i);
    tapOn(1);
    tapOn(1);
    EXPECT_EQ(st().obj_banana_kawa, c.peels);
    g.frame();  // after 0 s
    const bool wins = c.scene == Scene::Escape;
    EXPECT_FLOAT_EQ(wins ? play().clear_timer : play().gameover_timer, 4 - 2 * kDt);
    EXPECT_EQ(wins ? play().gameover_timer : play().clear_timer, 0);
    std::vector<std::string> first{"anim_man_run_loop"}, later{"anim_man_run_loop"};
    if (c.scene == Scene::Escape) first = later = {"anim_man_run_loop", "anim_yakuza_run_move_banana"};
    if (c.scene == Scene::Caught) first = later = {"anim_man_run_loop", "anim_yakuza_run_move_stop"};
    if (c.scene == Scene::Skid) later = {"anim_man_banana"};
    EXPECT_EQ(shownScenes(), first);
    g.frames(57);  // just before 1 s
    EXPECT_EQ(shownScenes(), first);
    g.frames(3);
    EXPECT_EQ(shownScenes(), later);
    for (const auto& name : later) EXPECT_TRUE(playing(name)) << name;
    expectScreenAfter(4, wins ? MainProcessCode::STATE_SUCCESS : MainProcessCode::STATE_MISS, 1 + 1 + 57 + 3);
  }
}

// Door 0 loses from any point before the run, 2 s after it opens.
TEST_F(Stage7, Door0LosesAtAnyTime) {
  struct Case {
    const char* name;
    std::function<void(Stage7&)> setup;
  };
  const std::vector<Case> cases{
      {"at the start", [](Stage7&) {}},
      {"with peel 0 picked up and door 1 open", [](Stage7& t) { t.pickUp(0); t.tapOn(1); }},
      {"with every peel picked up", [](Stage7& t) { t.pickUp(0); t.pickUp(1); t.pickUp(2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reenter();
    c.setup(*this);
    const auto peels = st().obj_banana_kawa;
    tapOn(0);
    EXPECT_EQ(st().obj_door_side0, 1);
    EXPECT_EQ(st().obj_banana_kawa, peels);
    EXPECT_EQ(shownAmong({"door_side_open0", "door_side_close0", event(0).c_str()}),
              std::vector<std::string>{"door_side_open0"});
    EXPECT_EQ(shownScenes(), std::vector<std::string>{});
    EXPECT_FLOAT_EQ(play().gameover_timer, 2 - kDt);
    EXPECT_EQ(play().clear_timer, 0);
    expectScreenAfter(2, MainProcessCode::STATE_MISS, 1);
  }
}

TEST_F(Stage7, APeelIsPickedUpOnlyOnce) {
  pickUp(1);
  obj(event(3)).setActive(true);  // the event a second tap would post
  tapOn(3);
  EXPECT_EQ(st().obj_banana_kawa, (std::array<std::int32_t, 3>{0, 1, 0}));
  EXPECT_FALSE(play().popup_item);
  EXPECT_EQ(play().items, (std::array<std::int32_t, 5>{16, -1, -1, -1, -1}));
  EXPECT_FALSE(shown(event(3)));
  EXPECT_FALSE(shown("banana_kawa1"));
}

// A peel dragged anywhere stays in hand and changes nothing: stage 7 has no drop rule.
TEST_F(Stage7, DroppedPeelsChangeNothing) {
  pickUp(0);
  for (int n : {0, 1, 3}) {
    SCOPED_TRACE(n);
    drag(slot(0), at(event(n)));
    EXPECT_TRUE(g.world->log().contains("event_grab:" + std::to_string(n)));
    EXPECT_TRUE(g.world->log().contains("playCode.release:15"));
    EXPECT_EQ(play().grab_release, -1);
    EXPECT_EQ(play().items[0], 15);
    EXPECT_EQ(st().obj_door_side0, 0);
    EXPECT_EQ(st().obj_door_side1, 0);
    EXPECT_EQ(st().obj_banana_kawa, (std::array<std::int32_t, 3>{1, 0, 0}));
    EXPECT_EQ(play().gameover_timer, 0);
  }
  drag(slot(0), kFloor);
  EXPECT_EQ(play().grab_release, -1);
  EXPECT_EQ(play().items[0], 15);
}

TEST_F(Stage7, ARetryStartsFromTheBeginning) {
  pickUp(0);
  pickUp(2);
  tapOn(1);
  ASSERT_EQ(st().obj_door_side1, 1);
  leave();
  enter();
  EXPECT_EQ(st().obj_door_side0, 0);
  EXPECT_EQ(st().obj_door_side1, 0);
  EXPECT_EQ(st().obj_banana_kawa, (std::array<std::int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(shownObjects(), kStart);
  EXPECT_EQ(play().items[0], -1);
}

TEST_F(Stage7, TheDelayedCallTargetsByName) {
  const ShowCall calls[] = {
      {"invoke_show_anim_man_banana", "anim_man_banana", true},
      {"invoke_hide_anim_man_banana", "anim_man_banana", false},
      {"invoke_show_anim_man_run_loop", "anim_man_run_loop", true},
      {"invoke_hide_anim_man_run_loop", "anim_man_run_loop", false},
      {"invoke_show_anim_yakuza_run_move_stop", "anim_yakuza_run_move_stop", true},
      {"invoke_show_anim_yakuza_run_move_banana", "anim_yakuza_run_move_banana", true},
  };
  expectShowCalls(calls);
}

// ---- layout of the room

TEST_F(Stage7, EveryTapTargetIsReachableOnItsPageAndClearOfTheFrameAndTheBanner) { expectTargetsLaidOut(); }

}  // namespace
}  // namespace escape::testing
