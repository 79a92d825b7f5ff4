// The stage select screen on the bundled scene, through the real frame loop and taps on its
// cells: the grid laid out from the saved record (covers, the new badge, the numbers, the slots
// out of view), the coming-soon notice, and what a tap on a cell or the back button does.
#include <gtest/gtest.h>

#include "data/data_code.h"
#include "game_world.h"
#include "platform/text_label.h"
#include "screens/ending_code.h"
#include "screens/intro_code.h"
#include "screens/miss_code.h"
#include "screens/stage_code.h"
#include "screens/success_code.h"

namespace escape::testing {
namespace {

void registerScreens(ComponentRegistry& r) {
  r.add<IntroCode>("IntroCode");
  r.add<StageCode>("StageCode");
  r.add<SuccessCode>("SuccessCode");
  r.add<MissCode>("MissCode");
  r.add<EndingCode>("EndingCode");
}

// A saved record: open and clear per stage (missing stages 0), sound on.
MemoryStore record(const std::vector<int>& open, const std::vector<int>& clear) {
  MemoryStore store;
  store.setInt("check", 1);
  store.setFloat("data_volume", 1);
  for (std::size_t s = 0; s < open.size(); ++s) store.setInt("data_open[" + std::to_string(s) + "]", open[s]);
  for (std::size_t s = 0; s < clear.size(); ++s) store.setInt("data_clear[" + std::to_string(s) + "]", clear[s]);
  return store;
}

// The first n stages set to v.
std::vector<int> first(int n, int v = 1) { return std::vector<int>(static_cast<std::size_t>(n), v); }

// A game on a saved record, on the stage select (the other screens are stand-ins).
struct StageSelect {
  StageSelect(const std::vector<int>& open, const std::vector<int>& clear, int comingSoon = 0)
      : store(record(open, clear)), g({.realControllers = {3000}, .store = &store, .registerTypes = registerScreens}) {
    g.frame();
    DataCode::statics(*g.world).COMING_SOON = comingSoon;  // as the data document sets it
    g.hub().setChangeState(MainProcessCode::STATE_STAGE, 1);
    g.frame();  // StageCode.init
  }
  GameObject& cell(int n) {
    GameObject* o = g.world->find("prefabStageBase/anim/base/cell_base/INPUT_BUTTON_CELL_" + std::to_string(n));
    EXPECT_NE(o, nullptr) << n;
    return *o;
  }
  GameObject& child(int n, const char* name) { return *cell(n).find(name); }
  // Cells whose new badge is active, and those of them a player can see (inside the camera's view).
  std::vector<int> badges(bool visibleOnly) {
    std::vector<int> out;
    for (int n = 0; n < 30; ++n) {
      GameObject& badge = child(n, "new");
      if (!badge.activeInHierarchy()) continue;
      if (visibleOnly && std::abs(badge.worldPosition().y) > 8) continue;
      out.push_back(n);
    }
    return out;
  }
  std::vector<int> effects() {
    std::vector<int> out;
    for (const auto& s : g.journal.values("sound"))
      if (s["kind"] == "se") out.push_back(s["num"].get<int>());
    return out;
  }
  MemoryStore store;
  GameWorld g;
};

TEST(StageSelectScreen, CellsShowTheSavedRecord) {
  // Stages 0 to 2 cleared, 0 to 3 open: 3 is new, 4 and up are covered.
  StageSelect t(first(4), first(3));
  for (int n = 0; n < 30; ++n) {
    EXPECT_EQ(t.child(n, "mask").activeSelf(), n >= 4) << n;
    EXPECT_EQ(t.child(n, "text").get<TextLabel>()->text, std::to_string(n + 1)) << n;
  }
  EXPECT_EQ(t.child(0, "text").get<TextLabel>()->text, "1");
  EXPECT_EQ(t.badges(false), std::vector<int>{3});
}

TEST(StageSelectScreen, TheNewBadgeGoesToTheFirstStageNotCleared) {
  struct Case {
    const char* name;
    std::vector<int> clear;
    std::vector<int> active, visible;
  } cases[] = {
      {"first run", {}, {0}, {0}},
      {"a gap in the clears", {1, 0, 1, 1}, {1}, {1}},
      {"0 to 15 cleared: slot 16 is out of view", first(16), {16}, {}},
      {"all 30 cleared", first(30), {}, {}},
  };
  for (const auto& c : cases) {
    StageSelect t(first(1), c.clear);
    EXPECT_EQ(t.badges(false), c.active) << c.name;
    EXPECT_EQ(t.badges(true), c.visible) << c.name;
  }
}

TEST(StageSelectScreen, OnlyTheSixteenStagesStayInView) {
  StageSelect t(first(1), {});
  // The cells as authored, below anim/base/cell_base of the template.
  const NodeDef* cellBase = &t.g.world->templates().get(StageCode::kTemplate).roots[0];
  for (const char* name : {"anim", "base", "cell_base"})
    for (const auto& c : cellBase->children)
      if (c.name == name) {
        cellBase = &c;
        break;
      }
  ASSERT_EQ(cellBase->name, "cell_base");
  ASSERT_EQ(cellBase->children.size(), 30u);
  for (int n = 0; n < 30; ++n) {
    const NodeDef& authored = cellBase->children[static_cast<std::size_t>(n)];
    ASSERT_EQ(authored.name, "INPUT_BUTTON_CELL_" + std::to_string(n));
    Vec3 origin = t.cell(n).parent()->worldPosition();
    Vec3 p = t.cell(n).worldPosition();
    EXPECT_FLOAT_EQ(p.x, origin.x + authored.position.x) << n;
    EXPECT_FLOAT_EQ(p.z, origin.z + authored.position.z) << n;
    EXPECT_FLOAT_EQ(p.y, n <= 15 ? origin.y + authored.position.y : 1000.0f) << n;
  }
}

TEST(StageSelectScreen, ComingSoonShowsWhenTheDocumentAsksForIt) {
  for (int flag : {0, 1, 7}) {
    StageSelect t(first(1), {}, flag);
    EXPECT_EQ(t.g.world->find("prefabStageBase/anim/base/coming_soon")->activeSelf(), flag != 0) << flag;
  }
}

TEST(StageSelectScreen, AnOpenCellStartsItsStage) {
  StageSelect t(first(4), first(3));
  auto& hub = t.g.hubState();
  hub.sub_params[2] = 9;
  t.g.tap(t.cell(3));
  EXPECT_EQ(t.effects(), std::vector<int>{0});
  EXPECT_EQ(hub.selected_stage, 3);
  EXPECT_EQ(hub.sub_params[2], 0) << "the stage's carried values start empty";
  EXPECT_EQ(hub.change_state, MainProcessCode::STATE_PLAY);
  t.g.frames(30);
  EXPECT_EQ(t.g.controller(4000).inits, 1);
  EXPECT_EQ(t.g.world->find("prefabStageBase"), nullptr);
}

TEST(StageSelectScreen, ACellThatIsNotOpenOnlyPlaysTheButtonSound) {
  // Stage 5 holds a value that is neither 0 nor 1: not covered, and not startable either. Only
  // the screen can meet such a value: the record's load reads any stored flag but 0 as 1.
  std::vector<int> open = first(4);
  open.push_back(0);
  StageSelect t(open, first(3));
  t.g.hubState().data_open[5] = 2;
  t.g.hub().setChangeState(MainProcessCode::STATE_STAGE, 1);
  t.g.frame();  // StageCode.init again, on the value in memory
  EXPECT_TRUE(t.child(4, "mask").activeSelf());
  EXPECT_FALSE(t.child(5, "mask").activeSelf());
  auto& hub = t.g.hubState();
  hub.selected_stage = 1;
  hub.sub_params[1] = 4;
  for (int n : {4, 5}) {
    t.g.tap(t.cell(n));
    EXPECT_EQ(hub.change_state, 0) << n;
    EXPECT_EQ(hub.selected_stage, 1) << n;
    EXPECT_EQ(hub.sub_params[1], 4) << n;
  }
  EXPECT_EQ(t.effects(), (std::vector<int>{0, 0}));
  t.g.frames(40);
  EXPECT_EQ(t.g.controller(4000).inits, 0);
  EXPECT_EQ(hub.main_state, MainProcessCode::STATE_STAGE);
}

// What the cell shows is what a tap does: a stage stored as open in a form the game never writes
// is loaded as open, so its uncovered cell starts it.
TEST(StageSelectScreen, AStageStoredOpenAsAnyNumberButZeroCanBeEntered) {
  for (int stored : {2, 7, -5}) {
    std::vector<int> open = first(5);
    open.push_back(stored);
    StageSelect t(open, first(5));
    EXPECT_FALSE(t.child(5, "mask").activeSelf()) << stored;
    t.g.tap(t.cell(5));
    EXPECT_EQ(t.g.hubState().change_state, MainProcessCode::STATE_PLAY) << stored;
    EXPECT_EQ(t.g.hubState().selected_stage, 5) << stored;
  }
}

TEST(StageSelectScreen, TheBackButtonFadesToTheTitle) {
  StageSelect t(first(1), {});
  t.g.tap(*t.g.world->find("prefabStageBase/anim/base/INPUT_BUTTON_INTRO"));
  EXPECT_EQ(t.effects(), std::vector<int>{0});
  EXPECT_EQ(t.g.hubState().change_state, MainProcessCode::STATE_INTRO);
  t.g.frames(30);
  EXPECT_EQ(t.g.controller(2000).inits, 1);
  EXPECT_EQ(StageCode::statics(*t.g.world).objectStageBase, nullptr);
}

}  // namespace
}  // namespace escape::testing
