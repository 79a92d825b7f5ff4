// Stage 15 played through the real frame loop on its own template: the fridges and their drinks,
// the drinks given to the pink man (coffee and matcha replacing each other), the tap that hands
// the choices to the duel through sub params 1 to 3, the first process after a return that reads
// the result from sub param 0 and nothing else, and the room's layout over its three pages. Then
// the whole way with the real duel: into it with the handicaps, won and on to the clear screen,
// lost and on to the miss screen, and the inventory lost on the way.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "duel/game2_code.h"
#include "stage_fixture.h"
#include "stages/stage15_code.h"

namespace escape::testing {
namespace {

// The room, with the real duel beside the play screen (alsoReal) or not.
template <int... alsoReal>
struct Stage15Room : StageFixture<Stage15Code, 15, alsoReal...> {
  std::vector<PageTarget> targets() const override {
    return eventTargets({kCenter, kLeft, kRight, kRight, kLeft, kRight, kRight});
  }
  std::vector<std::string> shownObjects() override {
    return this->shownAmong({"reizouko_close0", "reizouko_open0", "reizouko_close1", "reizouko_open1",
                             "reizouko_close2", "reizouko_open2", "tapioka0", "tapioka1", "tapioka2", "pinkman_front",
                             "pinkman_down", "pinkman_front/pinkman_mes1", "pinkman_front/pinkman_mes3",
                             "INPUT_BUTTON_EVENT_0", "INPUT_BUTTON_EVENT_1", "INPUT_BUTTON_EVENT_2",
                             "INPUT_BUTTON_EVENT_3", "INPUT_BUTTON_EVENT_4", "INPUT_BUTTON_EVENT_5",
                             "INPUT_BUTTON_EVENT_6"});
  }
};

struct Stage15 : Stage15Room<> {
  // Opens fridge i and takes its drink.
  void takeDrink(int i) {
    tapOn(1 + i);
    tapOn(4 + i);
    closePopup();
  }
  // Drags the drink item from its slot onto the pink man.
  void give(std::int32_t item) { dropOn(item, 0); }
  std::array<std::int32_t, 4> subParams() {
    return {g.hub().getSubParams(0), g.hub().getSubParams(1), g.hub().getSubParams(2), g.hub().getSubParams(3)};
  }
};

const std::vector<std::string> kStart{"reizouko_close0", "reizouko_close1", "reizouko_close2",
                                      "pinkman_front", "pinkman_front/pinkman_mes1", "INPUT_BUTTON_EVENT_0",
                                      "INPUT_BUTTON_EVENT_1", "INPUT_BUTTON_EVENT_2", "INPUT_BUTTON_EVENT_3"};

TEST_F(Stage15, StartsWithTheFridgesShutAndThePinkManInTheWay) {
  EXPECT_TRUE(g.world->log().contains("stage 15 init..."));
  EXPECT_EQ(st().check, 1) << "the first process has run";
  EXPECT_EQ(st().obj_pinkman, 0);
  EXPECT_EQ(st().obj_reizouko, (std::array<std::int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(st().obj_tapioka, (std::array<std::int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(st().param1 + st().param2 + st().param3, 0);
  EXPECT_EQ(shownObjects(), kStart);
  EXPECT_EQ(play().stageCode[15], play().objectStage->get<StageScript>());
  EXPECT_TRUE(frameButton(PlayCode::kLeftButtonPath).activeSelf());
  EXPECT_TRUE(frameButton(PlayCode::kRightButtonPath).activeSelf());
  EXPECT_EQ(play().clear_timer, 0);
  EXPECT_EQ(play().gameover_timer, 0);
}

// The first process after init reads sub param 0 and clears 0 to 3, whatever they hold; only 1 and 2
// mean a duel has just been fought.
TEST_F(Stage15, TheFirstProcessTakesTheDuelsResultOnce) {
  struct Case {
    std::int32_t result;
    std::int32_t pinkman;
    bool cleared, missed;
  };
  const Case cases[] = {{0, 0, false, false}, {1, 1, true, false}, {2, 2, false, true}, {3, 0, false, false},
                        {-1, 0, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("sub param 0 = " + std::to_string(c.result));
    g.hub().setSubParams(0, c.result);
    for (int i = 1; i <= 3; ++i) g.hub().setSubParams(i, 1);
    g.hub().setSubParams(4, 9);
    g.hub().setChangeState(MainProcessCode::STATE_PLAY, 1);
    g.frame();  // init
    EXPECT_EQ(st().check, 0);
    EXPECT_EQ(subParams(), (std::array<std::int32_t, 4>{c.result, 1, 1, 1})) << "init leaves them";
    g.frame();  // the first process
    EXPECT_EQ(st().check, 1);
    EXPECT_EQ(st().obj_pinkman, c.pinkman);
    EXPECT_EQ(subParams(), (std::array<std::int32_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(g.hub().getSubParams(4), 9) << "only 0 to 3 are the stage's";
    EXPECT_NEAR(play().clear_timer, c.cleared ? 4.0f : 0.0f, kDt * 1.5f);
    EXPECT_NEAR(play().gameover_timer, c.missed ? 4.0f : 0.0f, kDt * 1.5f);
    EXPECT_EQ(shown("pinkman_down"), c.pinkman == 1);
    EXPECT_EQ(shown("pinkman_front"), c.pinkman != 1);
    if (c.pinkman != 1) {
      EXPECT_EQ(shown("pinkman_front/pinkman_mes1"), c.pinkman == 0);
      EXPECT_EQ(shown("pinkman_front/pinkman_mes3"), c.pinkman == 2);
    }
    g.frame();
    EXPECT_EQ(st().obj_pinkman, c.pinkman) << "read once: later calls change nothing";
  }
}

TEST_F(Stage15, TheFirstProcessHandlesNoTapOrDrop) {
  g.hub().setChangeState(MainProcessCode::STATE_PLAY, 1);
  g.frame();  // init
  play().items[0] = Stage15Code::ITEM_PEACH;
  play().grab_release = Stage15Code::ITEM_PEACH;
  InputGrabCode::statics(*g.world).input_status_for_event[0] = InputGrabCode::INPUT_BUTTON_EVENT_ + 0;
  postEvent(1);  // the first process: a fridge tap and a drop on the pink man are pending
  EXPECT_EQ(st().check, 1);
  EXPECT_EQ(st().obj_reizouko[0], 0);
  EXPECT_EQ(st().param1, 0);
  EXPECT_EQ(play().items[0], Stage15Code::ITEM_PEACH);
  EXPECT_EQ(g.hubState().change_state, 0);
  postEvent(1);  // a later call does
  EXPECT_EQ(st().obj_reizouko[0], 1);
}

TEST_F(Stage15, EachFridgeOpensOnceOnItsDrink) {
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("fridge " + std::to_string(i));
    const std::string n = std::to_string(i);
    EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_" + std::to_string(4 + i))) << "the drink cannot be taken yet";
    postEvent(4 + i);  // its event without its target: nothing
    EXPECT_EQ(st().obj_tapioka[static_cast<std::size_t>(i)], 0);
    EXPECT_FALSE(play().popup_item);
    tapOn(1 + i);
    EXPECT_EQ(st().obj_reizouko[static_cast<std::size_t>(i)], 1);
    EXPECT_EQ(st().obj_tapioka[static_cast<std::size_t>(i)], 1);
    EXPECT_TRUE(shown("reizouko_open" + n));
    EXPECT_FALSE(shown("reizouko_close" + n));
    EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_" + std::to_string(1 + i)));
    EXPECT_TRUE(shown("tapioka" + n));
    EXPECT_TRUE(shown("INPUT_BUTTON_EVENT_" + std::to_string(4 + i)));
    EXPECT_EQ(hitAt(target(4 + i)), &target(4 + i)) << "the drink is tappable in the open fridge";
    // Tapped again (its event, its target being hidden): nothing changes.
    postEvent(1 + i);
    EXPECT_EQ(st().obj_reizouko[static_cast<std::size_t>(i)], 1);
    EXPECT_EQ(st().obj_tapioka[static_cast<std::size_t>(i)], 1);
  }
  EXPECT_EQ(st().obj_pinkman, 0);
}

TEST_F(Stage15, EachDrinkIsTakenOnce) {
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("drink " + std::to_string(i));
    tapOn(1 + i);
    tapOn(4 + i);
    EXPECT_EQ(st().obj_tapioka[static_cast<std::size_t>(i)], 2);
    EXPECT_EQ(play().items[static_cast<std::size_t>(i)], 38 + i);
    EXPECT_TRUE(play().popup_item);
    closePopup();
    EXPECT_FALSE(shown("tapioka" + std::to_string(i)));
    EXPECT_FALSE(shown("INPUT_BUTTON_EVENT_" + std::to_string(4 + i)));
    EXPECT_TRUE(shown("reizouko_open" + std::to_string(i))) << "the fridge stays open, empty";
    postEvent(4 + i);
    EXPECT_FALSE(play().popup_item);
    EXPECT_EQ(play().items[3], -1) << "no second drink";
  }
}

// The drinks given in order, and the handicaps they leave: the peach adds to either, the coffee
// and the matcha replace each other.
TEST_F(Stage15, GivenDrinksSetTheHandicaps) {
  struct Case {
    std::vector<std::int32_t> given;
    std::int32_t p1, p2, p3;
  };
  const std::vector<Case> cases{
      {{38}, 1, 0, 0},         {{39}, 0, 1, 0},         {{40}, 0, 0, 1},     {{39, 40}, 0, 0, 1},
      {{40, 39}, 0, 1, 0},     {{38, 39}, 1, 1, 0},     {{40, 38}, 1, 0, 1}, {{39, 38, 40}, 1, 0, 1},
      {{40, 39, 38}, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.given));
    enter();
    for (int i = 0; i < 3; ++i) takeDrink(i);
    for (std::int32_t item : c.given) {
      give(item);
      EXPECT_FALSE(play().items[static_cast<std::size_t>(item - 38)] == item) << "given away";
    }
    EXPECT_EQ(st().param1, c.p1);
    EXPECT_EQ(st().param2, c.p2);
    EXPECT_EQ(st().param3, c.p3);
    EXPECT_EQ(g.hubState().change_state, 0) << "giving is not tapping";
    EXPECT_TRUE(g.world->log().contains("event_grab:0"));
  }
}

TEST_F(Stage15, DrinksDroppedElsewhereAndOtherItemsStay) {
  takeDrink(0);
  // On the shut coffee fridge, then on the floor.
  toPage(PlayCode::PAGE_RIGHT);
  drag(slot(0), at("INPUT_BUTTON_EVENT_2"));
  EXPECT_TRUE(g.world->log().contains("event_grab:2"));
  EXPECT_EQ(st().obj_reizouko[1], 0) << "a drop is not a tap";
  drag(slot(0), kFloor);
  EXPECT_EQ(play().items[0], Stage15Code::ITEM_PEACH);
  EXPECT_EQ(st().param1, 0);
  // Another stage's item on the pink man.
  play().items[1] = 12;
  give(12);
  EXPECT_EQ(play().items[1], 12);
  EXPECT_TRUE(g.world->log().contains("playCode.release:12"));
  EXPECT_EQ(st().param1 + st().param2 + st().param3, 0);
  // A drink the inventory does not hold (released, yet gone from its slot) changes nothing.
  play().items[0] = -1;
  releaseOver(Stage15Code::ITEM_PEACH, 0);
  EXPECT_EQ(st().param1, 0);
}

TEST_F(Stage15, TappingThePinkManHandsTheChoicesToTheDuel) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> given;
    std::array<std::int32_t, 3> params;
  };
  const std::vector<Case> cases{{"nothing given", {}, {0, 0, 0}},
                                {"peach and coffee", {38, 39}, {1, 1, 0}},
                                {"all three, the matcha last", {38, 39, 40}, {1, 0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enter();
    for (int i = 1; i <= 3; ++i) g.hub().setSubParams(i, 7);  // zeros must be written too
    for (int i = 0; i < 3; ++i) takeDrink(i);
    for (std::int32_t item : c.given) give(item);
    tapOn(0);
    EXPECT_EQ(g.hub().getSubParams(1), c.params[0]);
    EXPECT_EQ(g.hub().getSubParams(2), c.params[1]);
    EXPECT_EQ(g.hub().getSubParams(3), c.params[2]);
    EXPECT_EQ(g.hubState().change_state, MainProcessCode::STATE_GAME2);
    EXPECT_EQ(g.hubState().change_state_type, 0) << "a fade";
    g.frames(framesToZero(0.5f) + 1);
    EXPECT_EQ(g.hubState().main_state, MainProcessCode::STATE_GAME2);
    EXPECT_EQ(play().objectStage, nullptr) << "the room and the drinks still in hand are gone";
  }
}

TEST_F(Stage15, ARetryStartsBeforeTheDuelAgain) {
  for (int i = 0; i < 3; ++i) takeDrink(i);
  give(38);
  give(40);
  leave();
  enter();
  EXPECT_EQ(st().obj_reizouko, (std::array<std::int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(st().obj_tapioka, (std::array<std::int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(st().param1 + st().param2 + st().param3, 0);
  EXPECT_EQ(shownObjects(), kStart);
  EXPECT_EQ(play().items[0], -1);
}

// ---- layout of the room

TEST_F(Stage15, EveryTapTargetIsReachableOnItsPageAndClearOfTheBanner) {
  // A fridge and its drink are never live together; the drink lies inside the fridge.
  expectTargetsLaidOut({{event(1), event(4)}, {event(2), event(5)}, {event(3), event(6)}});
  for (int i = 1; i <= 3; ++i)
    EXPECT_FALSE(apart(target(i).get<Collider>()->bounds(), target(i + 3).get<Collider>()->bounds())) << i;
  // The fridges open on their drinks: no frame button covers a drink in view.
  enter();
  st().obj_reizouko = {1, 1, 1};
  st().obj_tapioka = {1, 1, 1};
  play().stageCode[15]->updateObj();
  for (int n : {4, 5, 6}) expectReached(n);
}

// Over the states a fridge and its drink reach together: shut and out of sight, open on the drink,
// open and emptied.
TEST_F(Stage15, AFridgeAndItsDrinkAreNeverLiveTogether) {
  for (auto [fridge, drink] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{1, 2}}) {
    for (int i = 0; i < 3; ++i) {
      st().obj_reizouko[static_cast<std::size_t>(i)] = fridge;
      st().obj_tapioka[static_cast<std::size_t>(i)] = drink;
    }
    play().stageCode[15]->updateObj();
    for (int i = 0; i < 3; ++i) {
      const bool fridgeLive = shown("INPUT_BUTTON_EVENT_" + std::to_string(1 + i));
      const bool drinkLive = shown("INPUT_BUTTON_EVENT_" + std::to_string(4 + i));
      EXPECT_EQ(fridgeLive, fridge == 0) << "fridge " << fridge << ", drink " << drink;
      EXPECT_EQ(drinkLive, drink == 1) << "fridge " << fridge << ", drink " << drink;
    }
  }
}

// ---- the whole way, with the real duel

struct Stage15Duel : Stage15Room<MainProcessCode::STATE_GAME2> {
  Game2Code::Statics& duel() { return Game2Code::statics(*g.world); }
  GameObject& screen(const std::string& path) { return *duel().objectGame2Base->find(path); }
  // Takes drink i by its events (the page does not matter to a posted code).
  void takeDrink(int i) {
    postEvent(1 + i);
    postEvent(4 + i);
    closePopup();
  }
  void give(std::int32_t item) { dropOn(item, 0); }
  void enterDuel() {
    g.tap(target(0));
    g.frames(framesToZero(0.5f) + 1);
    ASSERT_EQ(g.hubState().main_state, MainProcessCode::STATE_GAME2);
  }
  // Fights the duel to its outcome, guarding every attack on its side when guard is set.
  void fight(bool guard) {
    g.tap(screen(Game2Code::kStartPath));
    for (int n = 0; n < 60 * 600 && g.hubState().sub_state != Game2Code::PHASE_OVER; ++n) {
      bool before = duel().enemy_attack;
      g.frame();
      if (guard && !before && duel().enemy_attack) {
        bool high = duel().enemy_action == Game2Code::ACTION_ATTACK_TOP;
        Vec2 p = g.screenPointOf(screen(high ? "anim/base/INPUT_BUTTON_TOP" : "anim/base/INPUT_BUTTON_UNDER"));
        g.frame({Touch{0, TouchPhase::Began, p}});
        g.frame({Touch{0, TouchPhase::Ended, p}});
      }
    }
    ASSERT_EQ(g.hubState().sub_state, Game2Code::PHASE_OVER);
  }
  // Taps the outcome banner and waits for the play screen's first process.
  void backToPlay() {
    g.tap(screen(duel().result ? Game2Code::kClearPath : Game2Code::kGameoverPath));
    g.frames(framesToZero(0.5f) + 2);
    ASSERT_EQ(g.hubState().main_state, MainProcessCode::STATE_PLAY);
  }
  int inits() {
    int n = 0;
    for (const auto& line : g.world->log().lines()) n += line == "stage 15 init...";
    return n;
  }
};

TEST_F(Stage15Duel, PeachAndCoffeeThenAWonDuelClearTheStage) {
  for (int i = 0; i < 2; ++i) takeDrink(i);
  give(38);
  give(39);
  ASSERT_EQ(st().param1, 1);
  ASSERT_EQ(st().param2, 1);
  enterDuel();
  EXPECT_EQ(duel().enemy_life, 5);
  EXPECT_FLOAT_EQ(duel().game_level_base, 0.5f);
  fight(true);
  EXPECT_TRUE(duel().result);
  EXPECT_EQ(duel().player_life, 10);
  backToPlay();
  EXPECT_EQ(inits(), 2) << "the room is rebuilt from scratch";
  EXPECT_EQ(st().obj_pinkman, 1);
  EXPECT_TRUE(obj("pinkman_down").activeSelf());
  EXPECT_FALSE(obj("pinkman_front").activeSelf());
  EXPECT_EQ(st().param1 + st().param2, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g.hub().getSubParams(i), 0);
  EXPECT_GT(play().clear_timer, 3.9f);
  EXPECT_EQ(play().items[0], -1);
  g.frames(framesToZero(4.0f));
  EXPECT_EQ(g.hubState().change_state, MainProcessCode::STATE_SUCCESS);
  g.frames(framesToZero(0.5f) + 1);
  EXPECT_EQ(g.hubState().main_state, MainProcessCode::STATE_SUCCESS);
  EXPECT_EQ(g.controller(MainProcessCode::STATE_SUCCESS).inits, 1);
}

TEST_F(Stage15Duel, ALostDuelMissesTheStageAndTheDrinksInHandAreGone) {
  takeDrink(2);  // the matcha, kept
  enterDuel();
  EXPECT_EQ(duel().enemy_life, 10);
  EXPECT_FLOAT_EQ(duel().game_level_base, 2.0f);
  fight(false);
  EXPECT_FALSE(duel().result);
  backToPlay();
  EXPECT_EQ(st().obj_pinkman, 2);
  EXPECT_TRUE(obj("pinkman_front").activeSelf());
  EXPECT_TRUE(obj("pinkman_front/pinkman_mes3").activeSelf());
  EXPECT_FALSE(obj("pinkman_front/pinkman_mes1").activeSelf());
  EXPECT_EQ(play().items[0], -1) << "the matcha was lost with the play screen";
  EXPECT_EQ(st().obj_tapioka[2], 0) << "and its fridge is shut again";
  EXPECT_GT(play().gameover_timer, 3.9f);
  EXPECT_EQ(play().clear_timer, 0);
  g.frames(framesToZero(4.0f) + framesToZero(0.5f) + 1);
  EXPECT_EQ(g.hubState().main_state, MainProcessCode::STATE_MISS);
}

}  // namespace
}  // namespace escape::testing
