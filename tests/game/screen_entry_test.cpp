// Every screen of the game is entered alike: the screen before it is gone, the hub is in its
// state with sub state and wait timer 0, and its template stands as its base object.
#include <string>

#include <gtest/gtest.h>

#include "game_world.h"

namespace escape::testing {
namespace {

ScreenController* controllerOf(GameWorld& g, int state) {
  GameObject* o = g.world->find(MainProcessCode::kControllerPaths[state / 1000 - 1]);
  return o ? o->get<ScreenController>() : nullptr;
}

TEST(ScreenEntry, EveryScreenEntersAlikeAndTheOneBeforeIsGone) {
  struct Case {
    int state;
    const char* base;  // the template's root, as the screen's base object
  };
  const Case cases[] = {
      {MainProcessCode::STATE_INTRO, "prefabIntroBase"},     {MainProcessCode::STATE_STAGE, "prefabStageBase"},
      {MainProcessCode::STATE_PLAY, "prefabPlayBase"},       {MainProcessCode::STATE_SUCCESS, "prefabSuccessBase"},
      {MainProcessCode::STATE_MISS, "prefabMissBase"},       {MainProcessCode::STATE_ENDING, "prefabEndingBase"},
      {MainProcessCode::STATE_GAME2, "prefabGame2Base"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    GameWorld g({.realControllers = {2000, 3000, 4000, 5000, 6000, 7000, 8000}});
    g.frame();
    // From the stage select (the stage select itself from the title).
    const int from =
        c.state == MainProcessCode::STATE_STAGE ? MainProcessCode::STATE_INTRO : MainProcessCode::STATE_STAGE;
    g.hub().setChangeState(from, 1);
    g.frame();
    ScreenController* before = controllerOf(g, from);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(before->baseObject(), nullptr);
    const std::string beforeName = before->baseObject()->name();

    g.hubState().sub_state = 5;
    g.hubState().wait_timer = 3;
    g.hub().setChangeState(c.state, 1);
    g.frame();
    EXPECT_EQ(g.hubState().main_state, c.state);
    EXPECT_EQ(g.hubState().sub_state, 0);
    EXPECT_EQ(g.hubState().wait_timer, 0);
    EXPECT_EQ(before->baseObject(), nullptr);
    EXPECT_EQ(g.world->find(beforeName), nullptr);
    ScreenController* now = controllerOf(g, c.state);
    ASSERT_NE(now, nullptr);
    ASSERT_NE(now->baseObject(), nullptr);
    EXPECT_EQ(now->baseObject()->name(), c.base);
    EXPECT_EQ(g.world->find(c.base), now->baseObject());
  }
}

}  // namespace
}  // namespace escape::testing
