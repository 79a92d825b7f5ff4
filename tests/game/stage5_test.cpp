// Stage 5 played through the real frame loop on its own template: the three stones taken from the
// pipes, laid on the three loose boards of the left page in any order, the middle pipe turning red
// with the third; the escape through it with the page turn at 3 s, the hero out of the yard's pipe
// at 4 s, the yakuza at 6 s and the clear screen; every crawl into a pipe that is not the red one,
// which gets the hero stuck and loses after 7 s; wrong drops, guards, a retry, and the layout of
// the three pages.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "stage_fixture.h"
#include "stages/stage5_code.h"

namespace escape::testing {
namespace {

struct Stage5 : StageFixture<Stage5Code, 5> {
  std::vector<PageTarget> targets() const override {
    return eventTargets({kCenter, kCenter, kCenter, kLeft, kLeft, kLeft});
  }
  // The objects whose visibility the stage sets, shown ones listed.
  std::vector<std::string> shownObjects() override {
    return shownAmong({"stone0", "stone1", "stone2", "man_leg0", "man_leg1", "man_leg2", "floor_up0", "floor_up1",
                       "floor_up2", "floor_down0", "floor_down1", "floor_down2", "dokan_red", "INPUT_BUTTON_EVENT_0",
                       "INPUT_BUTTON_EVENT_1", "INPUT_BUTTON_EVENT_2", "INPUT_BUTTON_EVENT_3", "INPUT_BUTTON_EVENT_4",
                       "INPUT_BUTTON_EVENT_5", "anim_man_osiri_loop0", "anim_man_osiri_loop1",
                       "anim_man_osiri_loop2", "anim_man_dokan_up", "anim_yakuza_run_move",
                       "anim_yakuza_run_move_stop"});
  }
  // Pipe i's stone taken (the popup closed).
  void takeStone(int i) {
    g.tap(obj(event(i)));
    closePopup();
  }
  void takeStones() {
    for (int i = 0; i < 3; ++i) takeStone(i);
  }
  // The stone in slot s dragged onto board j, on the left page.
  void weigh(int s, int j) {
    toPage(PlayCode::PAGE_LEFT);
    drag(slot(s), at(event(Stage5Code::FIRST_BOARD + j)));
  }
  // Every stone taken and every board down; back on the centre page with the middle pipe red.
  void allBoardsDown() {
    takeStones();
    for (int j = 0; j < 3; ++j) weigh(j, j);
    toPage(PlayCode::PAGE_CENTER);
  }
};

const std::vector<std::string> kStart{"stone0",    "stone1",    "stone2",
                                      "floor_up0", "floor_up1", "floor_up2",
                                      event(0),    event(1),    event(2),
                                      event(3),    event(4),    event(5)};

TEST_F(Stage5, StartsWithThePipesPluggedAndTheBoardsRaised) {
  EXPECT_TRUE(g.world->log().contains("stage 5 init..."));
  EXPECT_EQ(st().obj_dokan, (std::array<std::int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(st().obj_floor, (std::array<std::int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(st().obj_dokan_red, 0);
  EXPECT_EQ(shownObjects(), kStart);
  EXPECT_EQ(play().stageCode[5], play().objectStage->get<StageScript>());
  EXPECT_TRUE(frameButton(PlayCode::kLeftButtonPath).activeSelf());
  EXPECT_TRUE(frameButton(PlayCode::kRightButtonPath).activeSelf());
}

TEST_F(Stage5, EachPluggedPipeGivesItsOwnStoneAndNeverLoses) {
  for (int i : {2, 0, 1}) {
    SCOPED_TRACE(i);
    g.tap(obj(event(i)));
    EXPECT_EQ(st().obj_dokan[static_cast<std::size_t>(i)], 1);
    EXPECT_TRUE(play().popup_item);
    EXPECT_TRUE(holds(Stage5Code::ITEM_STONE + i));
    EXPECT_EQ(popupText(), "漬物石をゲット！");
    EXPECT_FALSE(shown("stone" + std::to_string(i)));
    EXPECT_TRUE(shown(event(i))) << "the open pipe can still be tapped";
    EXPECT_EQ(play().gameover_timer, 0);
    closePopup();
  }
  EXPECT_EQ(play().items[0], 11);
  EXPECT_EQ(play().items[1], 9);
  EXPECT_EQ(play().items[2], 10);
}

TEST_F(Stage5, PlayedThroughToTheClearScreen) {
  // 1. The stones, then the boards in another order: the middle pipe turns red with the third.
  takeStones();
  weigh(2, 0);  // stone 11 on board 0
  EXPECT_EQ(st().obj_floor, (std::array<std::int32_t, 3>{1, 0, 0}));
  EXPECT_EQ(play().items[2], -1);
  EXPECT_TRUE(g.world->log().contains("event_grab:3"));
  EXPECT_TRUE(g.world->log().contains("playCode.release:11"));
  weigh(0, 2);  // stone 9 on board 2
  EXPECT_EQ(st().obj_dokan_red, 0) << "two boards are not enough";
  weigh(1, 1);  // stone 10 on board 1
  EXPECT_EQ(st().obj_floor, (std::array<std::int32_t, 3>{1, 1, 1}));
  EXPECT_EQ(st().obj_dokan_red, 1);
  EXPECT_EQ(shownObjects(), (std::vector<std::string>{"floor_down0", "floor_down1", "floor_down2", "dokan_red",
                                                      event(0), event(1), event(2)}));
  for (int s = 0; s < 5; ++s) EXPECT_EQ(play().items[static_cast<std::size_t>(s)], -1);
  toPage(PlayCode::PAGE_CENTER);

  // 2. Into the red pipe.
  g.tap(obj(event(1)));
  EXPECT_GT(play().clear_timer, 0);
  EXPECT_FLOAT_EQ(play().clear_timer, 8 - kDt);
  EXPECT_EQ(play().gameover_timer, 0);
  int elapsed = 1;  // the tap's own frame
  g.frame();
  ++elapsed;
  EXPECT_TRUE(shown("anim_man_osiri_loop1"));
  EXPECT_TRUE(playing("anim_man_osiri_loop1"));
  g.frames(118);
  elapsed += 118;  // just before 2 s
  EXPECT_TRUE(shown("anim_man_osiri_loop1"));
  g.frames(2);
  elapsed += 2;
  EXPECT_FALSE(shown("anim_man_osiri_loop1"));
  EXPECT_EQ(st().obj_dokan[1], 1) << "he is through: no legs in the escape";
  EXPECT_FALSE(shown("man_leg1"));
  EXPECT_EQ(play().page, PlayCode::PAGE_CENTER);

  // 3. The page turn at 3 s, while the clear timer holds play input.
  g.frames(58);
  elapsed += 58;
  EXPECT_EQ(play().page, PlayCode::PAGE_CENTER);
  g.frames(2);
  elapsed += 2;
  EXPECT_EQ(play().page, PlayCode::PAGE_RIGHT);
  EXPECT_GT(play().clear_timer, 0);

  // 4. Out of the yard's pipe at 4 s, the yakuza at 6 s.
  g.frames(58);
  elapsed += 58;
  EXPECT_FALSE(shown("anim_man_dokan_up"));
  g.frames(2);
  elapsed += 2;
  EXPECT_TRUE(shown("anim_man_dokan_up"));
  EXPECT_TRUE(playing("anim_man_dokan_up"));
  EXPECT_NEAR(at("anim_man_dokan_up").x, 0, 4.5f) << "on the page in view";
  g.frames(118);
  elapsed += 118;
  EXPECT_FALSE(shown("anim_yakuza_run_move"));
  g.frames(2);
  elapsed += 2;
  EXPECT_TRUE(shown("anim_yakuza_run_move"));
  EXPECT_NEAR(at("anim_yakuza_run_move").x, 0, 4.5f) << "on the page in view";
  EXPECT_FALSE(shown("anim_yakuza_run_move_stop"));

  // 5. The clear timer ran 8 s, paused for the half-second slide of the page turn.
  while (g.hubState().change_state == 0 && elapsed < 600) {
    EXPECT_TRUE(playing("anim_yakuza_run_move")) << "the yakuza's run lasts until the clear screen";
    g.frame();
    ++elapsed;
  }
  EXPECT_EQ(g.hubState().change_state, MainProcessCode::STATE_SUCCESS);
  EXPECT_GE(elapsed, framesToZero(8));
  EXPECT_LE(elapsed, framesToZero(8 + PlayCode::kPageSlideWait) + 1);
  g.frames(framesToZero(0.5f));
  EXPECT_EQ(g.hubState().main_state, MainProcessCode::STATE_SUCCESS);
  EXPECT_EQ(play().objectStage, nullptr);
}

// Every open pipe but the red middle one traps the hero.
TEST_F(Stage5, ACrawlIntoAnyOtherOpenPipeGetsTheHeroStuck) {
  struct Case {
    const char* name;
    std::function<void(Stage5&)> setup;
    int pipe;
  };
  const std::vector<Case> cases{
      {"the left pipe", [](Stage5& t) { t.takeStone(0); }, 0},
      {"the right pipe", [](Stage5& t) { t.takeStone(2); }, 2},
      {"the middle pipe, no board down", [](Stage5& t) { t.takeStone(1); }, 1},
      {"the middle pipe, two boards down",
       [](Stage5& t) {
         t.takeStones();
         t.weigh(0, 0);
         t.weigh(1, 1);
         t.toPage(PlayCode::PAGE_CENTER);
       },
       1},
      {"the left pipe, the middle one red", [](Stage5& t) { t.allBoardsDown(); }, 0},
      {"the right pipe, the middle one red", [](Stage5& t) { t.allBoardsDown(); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reenter();
    c.setup(*this);
    const std::size_t i = static_cast<std::size_t>(c.pipe);
    const std::string n = std::to_string(c.pipe);
    const std::int32_t red = st().obj_dokan_red;
    g.tap(obj(event(c.pipe)));
    EXPECT_FLOAT_EQ(play().gameover_timer, 7 - kDt);
    EXPECT_EQ(play().clear_timer, 0);
    EXPECT_EQ(st().obj_dokan[i], 1);
    g.frame();  // after 0 s
    EXPECT_TRUE(shown("anim_man_osiri_loop" + n));
    g.frames(118);  // just before 2 s
    EXPECT_FALSE(shown("man_leg" + n));
    g.frames(2);
    // At 2 s the crawl ends with his legs in the air, and the pipe takes no more taps.
    EXPECT_FALSE(shown("anim_man_osiri_loop" + n));
    EXPECT_EQ(st().obj_dokan[i], 2);
    EXPECT_TRUE(shown("man_leg" + n));
    EXPECT_FALSE(shown(event(c.pipe)));
    EXPECT_EQ(st().obj_dokan_red, red);
    g.frames(118);  // just before 4 s
    EXPECT_FALSE(shown("anim_yakuza_run_move_stop"));
    g.frames(2);
    EXPECT_TRUE(shown("anim_yakuza_run_move_stop"));
    EXPECT_TRUE(playing("anim_yakuza_run_move_stop"));
    EXPECT_FALSE(shown("anim_yakuza_run_move"));
    EXPECT_EQ(play().page, PlayCode::PAGE_CENTER) << "no page turn";
    const int counted = 1 + 1 + 118 + 2 + 118 + 2;
    g.frames(framesToZero(7) - counted - 1);
    EXPECT_TRUE(playing("anim_yakuza_run_move_stop")) << "the yakuza stands there until the miss screen";
    expectScreenNextFrame(MainProcessCode::STATE_MISS);
  }
}

TEST_F(Stage5, APluggedMiddlePipeOnlyGivesItsStoneEvenWhenRed) {
  // Only reachable by forcing it (three stones are needed for three boards): the stone comes first.
  st().obj_floor = {1, 1, 1};
  st().obj_dokan_red = 1;
  g.tap(obj(event(1)));
  EXPECT_EQ(st().obj_dokan[1], 1);
  EXPECT_TRUE(holds(10));
  EXPECT_EQ(play().clear_timer, 0);
  EXPECT_EQ(play().gameover_timer, 0);
}

// Any stone fits any raised board; the boards go down in any order.
TEST_F(Stage5, AnyStoneWeighsDownAnyRaisedBoard) {
  const std::array<std::array<int, 3>, 3> orders{{{0, 1, 2}, {2, 0, 1}, {1, 2, 0}}};  // board per slot
  for (const auto& order : orders) {
    SCOPED_TRACE(order[0] * 100 + order[1] * 10 + order[2]);
    enter();
    takeStones();
    for (int s = 0; s < 3; ++s) {
      const std::size_t j = static_cast<std::size_t>(order[static_cast<std::size_t>(s)]);
      weigh(s, order[static_cast<std::size_t>(s)]);
      EXPECT_EQ(st().obj_floor[j], 1);
      EXPECT_EQ(play().items[static_cast<std::size_t>(s)], -1);
      EXPECT_TRUE(shown("floor_down" + std::to_string(j)));
      EXPECT_FALSE(shown(event(Stage5Code::FIRST_BOARD + static_cast<int>(j)))) << "a lowered board takes no drops";
      EXPECT_EQ(st().obj_dokan_red, s == 2 ? 1 : 0);
    }
  }
}

TEST_F(Stage5, WrongDropsLeaveTheStoneInItsSlot) {
  takeStones();
  weigh(0, 0);
  // On a lowered board (its target forced live): nothing.
  obj(event(3)).setActive(true);
  drag(slot(1), at(event(3)));
  EXPECT_TRUE(g.world->log().contains("playCode.release:10"));
  EXPECT_EQ(play().items[1], 10);
  EXPECT_EQ(st().obj_floor, (std::array<std::int32_t, 3>{1, 0, 0}));
  // On the floor: not even logged.
  drag(slot(1), kFloor);
  EXPECT_EQ(play().grab_release, -1);
  EXPECT_EQ(play().items[1], 10);
  // On a pipe: no board moves, and no crawl starts.
  toPage(PlayCode::PAGE_CENTER);
  drag(slot(2), at(event(2)));
  EXPECT_TRUE(g.world->log().contains("event_grab:2"));
  EXPECT_EQ(play().items[2], 11);
  EXPECT_EQ(st().obj_dokan[2], 1);
  EXPECT_EQ(play().gameover_timer, 0);
  // An item that is not a stone, over a raised board.
  toPage(PlayCode::PAGE_LEFT);
  play().items[3] = 8;
  drag(slot(3), at(event(4)));
  EXPECT_TRUE(g.world->log().contains("playCode.release:8"));
  EXPECT_EQ(play().items[3], 8);
  EXPECT_EQ(st().obj_floor, (std::array<std::int32_t, 3>{1, 0, 0}));
}

TEST_F(Stage5, TheMiddlePipeTurnsRedOnAnyDropOnceAllBoardsAreDown) {
  // Boards put down by other means: the next drop over any target checks them.
  takeStone(0);
  st().obj_floor = {1, 1, 1};
  drag(slot(0), at(event(2)));
  EXPECT_EQ(st().obj_dokan_red, 1);
  EXPECT_EQ(play().items[0], 9) << "the stone itself stays";
  EXPECT_TRUE(shown("dokan_red"));
}

TEST_F(Stage5, ARetryStartsFromTheBeginning) {
  allBoardsDown();
  g.tap(obj(event(0)));
  g.frames(framesToZero(2) + 1);
  ASSERT_EQ(st().obj_dokan[0], 2);
  leave();
  enter();
  EXPECT_EQ(st().obj_dokan, (std::array<std::int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(st().obj_floor, (std::array<std::int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(st().obj_dokan_red, 0);
  EXPECT_EQ(shownObjects(), kStart);
  EXPECT_EQ(play().items[0], -1);
}

// ---- layout of the room

TEST_F(Stage5, EveryTapTargetIsReachableOnItsPageAndClearOfTheBanner) {
  expectTargetsLaidOut();
  // What the escape shows on the right page lies on it (seen from the left page, its centre is at 18).
  toPage(PlayCode::PAGE_LEFT);
  EXPECT_GT(at("anim_man_dokan_up").x, 4.5f + 9);
  EXPECT_LT(at("anim_man_dokan_up").x, 13.5f + 9);
}

}  // namespace
}  // namespace escape::testing
