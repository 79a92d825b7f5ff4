// The clear, miss and ending screens on the bundled scene, through the real frame loop and taps
// on their templates: the progress the clear screen records, the delay before the trap and the
// buttons, where each button leads, and the ending that reads nothing.
#include <gtest/gtest.h>

#include "data/data_code.h"
#include "game_world.h"
#include "platform/sprite.h"
#include "screens/ending_code.h"
#include "screens/intro_code.h"
#include "screens/miss_code.h"
#include "screens/stage_code.h"
#include "screens/success_code.h"

namespace escape::testing {
namespace {

constexpr float kDt = 1.0f / 60;

void registerScreens(ComponentRegistry& r) {
  r.add<IntroCode>("IntroCode");
  r.add<StageCode>("StageCode");
  r.add<SuccessCode>("SuccessCode");
  r.add<MissCode>("MissCode");
  r.add<EndingCode>("EndingCode");
}

// Frames until a timer of `seconds` counted down by the frame step falls to 0 or below.
int framesToZero(float seconds) {
  int n = 0;
  for (float t = seconds; t > 0; t -= kDt) ++n;
  return n;
}

// A saved record in which no stage is open or cleared yet (so every slot the clear screen opens shows).
MemoryStore emptyRecord() {
  MemoryStore store;
  store.setInt("check", 1);
  store.setFloat("data_volume", 1);
  return store;
}

// A game with the real result and ending screens; the stage select and play are stand-ins.
struct Results {
  Results() : store(emptyRecord()), g({.realControllers = {5000, 6000, 7000}, .store = &store, .registerTypes = registerScreens}) {
    g.frame();
  }
  // Enters state (type 1: init in the next frame) after play of stage.
  void enter(int state, int stage) {
    g.hubState().selected_stage = stage;
    g.hub().setChangeState(state, 1);
    g.frame();
  }
  GameObject& part(const char* base, const std::string& path) {
    GameObject* o = g.world->find(std::string(base) + "/anim/base/" + path);
    EXPECT_NE(o, nullptr) << base << "/" << path;
    return *o;
  }
  // Runs the screen's delay: the frames before the trap, then the one in which it shows.
  void waitForTrap(float seconds) { g.frames(framesToZero(seconds)); }
  std::vector<int> effects() {
    std::vector<int> out;
    for (const auto& s : g.journal.values("sound"))
      if (s["kind"] == "se") out.push_back(s["num"].get<int>());
    return out;
  }
  int saves() {
    int n = 0;
    for (const auto& l : g.world->log().lines()) n += l == "=== SAVE DATA ===";
    return n;
  }
  MemoryStore store;
  GameWorld g;
};

TEST(ClearScreen, RecordsTheStageAndOpensTheNextSlotBeforeShowing) {
  struct Case {
    int stage, opened;
  } cases[] = {{0, 1}, {14, 15}, {15, 16}, {29, 0}};
  for (const auto& c : cases) {
    Results t;
    // No slot open, not even the first one a loaded record always has: every slot opened shows.
    t.g.hubState().data_open.fill(0);
    int savesBefore = t.saves();
    t.enter(MainProcessCode::STATE_SUCCESS, c.stage);
    auto& hub = t.g.hubState();
    EXPECT_EQ(hub.main_state, MainProcessCode::STATE_SUCCESS);
    EXPECT_EQ(hub.data_clear[static_cast<std::size_t>(c.stage)], 1) << c.stage;
    for (int s = 0; s < 30; ++s) EXPECT_EQ(hub.data_open[static_cast<std::size_t>(s)], s == c.opened ? 1 : 0) << c.stage << " " << s;
    EXPECT_EQ(t.saves(), savesBefore + 1);
    EXPECT_EQ(t.store.getInt("data_clear[" + std::to_string(c.stage) + "]", -1), 1) << c.stage;
    EXPECT_EQ(t.store.getInt("data_open[" + std::to_string(c.opened) + "]", -1), 1) << c.stage;
    // The clear picture of the stage (picture 1 for every stage) under the banner.
    EXPECT_EQ(t.part("prefabSuccessBase", "sprite").get<Sprite>()->picture, "results/result1.svg");
    EXPECT_TRUE(t.part("prefabSuccessBase", "clear").activeSelf());
  }
}

TEST(ResultScreens, TapsBeforeTheTrapAreIgnored) {
  struct Case {
    int state;
    const char* base;
    float delay;
  } cases[] = {{MainProcessCode::STATE_SUCCESS, "prefabSuccessBase", 2.0f},
               {MainProcessCode::STATE_MISS, "prefabMissBase", 0.2f}};
  for (const auto& c : cases) {
    Results t;
    t.enter(c.state, 3);
    auto& hub = t.g.hubState();
    int n = framesToZero(c.delay);
    ASSERT_GE(n, 6);
    Vec2 ok = t.g.screenPointOf(t.part(c.base, "INPUT_BUTTON_OK"));
    Vec2 stage = t.g.screenPointOf(t.part(c.base, "INPUT_BUTTON_STAGE"));
    // A tap early on, and one released in the very frame in which the delay runs out.
    for (int i = 0; i < n; ++i) {
      std::vector<Touch> touches;
      if (i == 1) touches = {Touch{0, TouchPhase::Began, stage}};
      if (i == 2) touches = {Touch{0, TouchPhase::Ended, stage}};
      if (i == n - 2) touches = {Touch{0, TouchPhase::Began, ok}};
      if (i == n - 1) touches = {Touch{0, TouchPhase::Ended, ok}};
      t.g.frame(touches);
      bool trapUp = i == n - 1;
      ASSERT_EQ(hub.trap_flag, trapUp) << c.base << " frame " << i;
      if (c.state == MainProcessCode::STATE_SUCCESS) {
        EXPECT_EQ(hub.sub_state, trapUp ? 1 : 0) << i;
        EXPECT_EQ(t.part(c.base, "clear").activeSelf(), !trapUp) << i;
      }
    }
    t.g.frames(2);
    EXPECT_EQ(hub.change_state, 0) << c.base;
    EXPECT_TRUE(t.effects().empty()) << c.base;
    // The normal trap: the bottom rectangle in place of the banner.
    auto m = t.g.messages();
    EXPECT_NE(std::find(m.begin(), m.end(), "AdMobSmartBannerCode show 1"), m.end());
    EXPECT_EQ(m.back(), "AdMobBannerCode hide");
  }
}

TEST(ClearScreen, OkStartsTheNextStageAndWrapsAfterTheLast) {
  struct Case {
    int stage, next;
  } cases[] = {{3, 4}, {14, 15}, {15, 0}};
  for (const auto& c : cases) {
    Results t;
    auto& hub = t.g.hubState();
    t.enter(MainProcessCode::STATE_SUCCESS, c.stage);
    hub.sub_params = {1, 2, 3, 4, 5, 6, 7, 8};
    t.waitForTrap(2);
    t.g.tap(t.part("prefabSuccessBase", "INPUT_BUTTON_OK"));
    EXPECT_EQ(t.effects(), std::vector<int>{0});
    EXPECT_EQ(hub.selected_stage, c.next) << c.stage;
    EXPECT_EQ(hub.sub_params, (std::array<std::int32_t, 8>{})) << c.stage;
    EXPECT_FALSE(hub.trap_flag) << "the trap goes before the screen";
    EXPECT_EQ(t.g.messages().back(), "AdMobBannerCode show");
    EXPECT_EQ(hub.change_state, MainProcessCode::STATE_PLAY);
    t.g.frames(30);
    EXPECT_EQ(t.g.controller(4000).inits, 1);
    EXPECT_EQ(t.g.world->find("prefabSuccessBase"), nullptr);
  }
}

TEST(MissScreen, OkRetriesTheSameStageAndRecordsNothing) {
  Results t;
  auto& hub = t.g.hubState();
  auto openBefore = hub.data_open;
  int savesBefore = t.saves();
  t.enter(MainProcessCode::STATE_MISS, 7);
  EXPECT_EQ(hub.main_state, MainProcessCode::STATE_MISS);
  EXPECT_EQ(t.part("prefabMissBase", "sprite").get<Sprite>()->picture, "results/result0.svg");
  hub.sub_params = {0, 3, 2, 1, 0, 0, 0, 0};  // as stage 15 leaves them
  t.waitForTrap(0.2f);
  t.g.tap(t.part("prefabMissBase", "INPUT_BUTTON_OK"));
  EXPECT_EQ(t.effects(), std::vector<int>{0});
  EXPECT_EQ(hub.selected_stage, 7);
  EXPECT_EQ(hub.sub_params, (std::array<std::int32_t, 8>{}));
  EXPECT_FALSE(hub.trap_flag);
  EXPECT_EQ(hub.change_state, MainProcessCode::STATE_PLAY);
  t.g.frames(30);
  EXPECT_EQ(t.g.controller(4000).inits, 1);
  EXPECT_EQ(t.saves(), savesBefore);
  EXPECT_EQ(hub.data_open, openBefore);
  EXPECT_EQ(hub.data_clear[7], 0);
}

TEST(ResultScreens, TheStageButtonLeadsToTheStageSelect) {
  for (int state : {MainProcessCode::STATE_SUCCESS, MainProcessCode::STATE_MISS}) {
    Results t;
    auto& hub = t.g.hubState();
    const char* base = state == MainProcessCode::STATE_SUCCESS ? "prefabSuccessBase" : "prefabMissBase";
    t.enter(state, 5);
    t.waitForTrap(state == MainProcessCode::STATE_SUCCESS ? 2 : 0.2f);
    t.g.tap(t.part(base, "INPUT_BUTTON_STAGE"));
    EXPECT_EQ(t.effects(), std::vector<int>{0}) << base;
    EXPECT_FALSE(hub.trap_flag) << base;
    EXPECT_EQ(hub.selected_stage, 5) << base;
    EXPECT_EQ(hub.change_state, MainProcessCode::STATE_STAGE) << base;
    t.g.frames(30);
    EXPECT_EQ(t.g.controller(3000).inits, 1) << base;
  }
}

TEST(ResultScreens, ACentreTrapHoldsTheButtonsUntilItIsClosed) {
  Results t;
  auto& hub = t.g.hubState();
  hub.trap_count = DataCode::statics(*t.g.world).TRAP_CENTER_COUNT - 1;
  t.enter(MainProcessCode::STATE_MISS, 2);
  t.waitForTrap(0.2f);
  ASSERT_TRUE(hub.trap_center_flag);
  t.g.frames(framesToZero(DataCode::statics(*t.g.world).TRAP_TIME) + 1);
  ASSERT_TRUE(hub.objectTrapCenterBase->activeInHierarchy());
  t.g.tap(t.part("prefabMissBase", "INPUT_BUTTON_OK"));
  EXPECT_EQ(hub.change_state, 0);
  t.g.tap(*hub.objectTrapCenterBase->find("anim/base/INPUT_BUTTON_AD_CLOSE"));
  EXPECT_FALSE(hub.trap_center_flag);
  t.g.tap(t.part("prefabMissBase", "INPUT_BUTTON_OK"));
  EXPECT_EQ(hub.change_state, MainProcessCode::STATE_PLAY);
}

TEST(EndingScreen, ShowsItsTemplateAndNothingChangesIt) {
  Results t;
  t.enter(MainProcessCode::STATE_ENDING, 29);
  auto& hub = t.g.hubState();
  EXPECT_EQ(hub.main_state, MainProcessCode::STATE_ENDING);
  GameObject* base = EndingCode::statics(*t.g.world).objectEndingBase;
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base, t.g.world->find("prefabEndingBase"));
  Camera* cam = t.g.world->mainCamera();
  for (float y = -7.5f; y <= 7.5f; y += 1.5f)
    for (float x = -4; x <= 4; x += 2) t.g.tapAt(cam->worldToScreen({x, y, 0}));
  t.g.frames(120);
  EXPECT_EQ(hub.main_state, MainProcessCode::STATE_ENDING);
  EXPECT_EQ(hub.change_state, 0);
  EXPECT_TRUE(t.effects().empty());
  EXPECT_EQ(t.g.world->find("prefabEndingBase"), base);
}

}  // namespace
}  // namespace escape::testing
