// What the checker finds in a room, through the real play screen: the solution as script lines,
// the losing moves, the dead ends, the actions that change nothing or cannot be made at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "checker.h"
#include "flow/main_process_code.h"
#include "flow/screen_controller.h"
#include "platform/component_registry.h"
#include "rooms.h"

namespace escape::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The duel's screen as far as these rooms need it: it comes up when asked for.
class DuelStandIn : public ScreenController {
 public:
  // Writing main_state is all the arrival of the duel amounts to here; it lets a room that leaves
  // for the duel come to an end without the real screen.
  void init() override { MainProcessCode::statics(world()).main_state = MainProcessCode::STATE_GAME2; }
  void destroy() override {}
  void process() override {}
  GameObject* baseObject() const override { return nullptr; }
};

StageReport check(const RoomRules& rules) {
  CheckOptions o;
  o.world = ruleRoomWorld(kRoomStage, rules);
  // Copied before the member is overwritten and captured by value; calling o.world.registerTypes
  // from inside the new lambda would make it call itself.
  auto registerRoom = o.world.registerTypes;
  o.world.registerTypes = [registerRoom](ComponentRegistry& r) {
    registerRoom(r);
    r.add<DuelStandIn>("DuelStandIn");
  };
  auto defineRoom = o.world.defineTemplates;
  o.world.defineTemplates = [defineRoom](World& w) {
    defineRoom(w);
    std::ifstream in(std::string(ESCAPE_ASSETS_DIR) + "/scene.json");
    std::stringstream text;
    text << in.rdbuf();
    // If the scene file cannot be opened the text is empty and parse throws, so a wrong asset
    // directory stops the test here.
    auto scene = nlohmann::json::parse(text.str());
    // Walks by reference so that the edit lands in scene itself. The whole component list of
    // Game2Code under System gives way to a single entry, whose type must match the name
    // registered above.
    for (auto& top : scene["objects"])
      if (top["name"] == "System")
        for (auto& child : top["children"])
          if (child["name"] == "Game2Code") child["components"] = nlohmann::json::array({{{"type", "DuelStandIn"}}});
    w.templates().define("scene", scene, true);
  };
  return checkStage(o, kRoomStage);
}

std::vector<std::string> names(const std::vector<Action>& actions) {
  std::vector<std::string> out;
  for (const auto& a : actions) out.push_back(a.describe());
  return out;
}

TEST(Findings, TheChestRoomHasItsSolutionLossesDeadEndAndIdleTargets) {
  const StageReport r = check(chestRoom());
  ASSERT_TRUE(r.searched()) << r.failure << r.solutionFailure;
  // The four are the start, the key taken, the key used on event:0, and the key in the bin.
  // Clearing and losing end the play and add none.
  EXPECT_EQ(r.found.states, 4u);
  EXPECT_EQ(r.method, SearchMethod::Restore);
  EXPECT_EQ(r.found.end, Outcome::Clear);
  EXPECT_THAT(names(r.found.solutionPath), ElementsAre("tap event:1", "drag item 1 onto event:0", "tap event:0"));
  // Three actions become six lines: taking the key brings a popup that must be closed, and the
  // drag names the inventory slot, so item 1 becomes slot:0.
  EXPECT_THAT(r.solution, ElementsAre("tap event:1", "tap INPUT_BUTTON_CLOSE", "drag slot:0 event:0", "wait 0.1", "tap event:0",
                                      "wait-until state 5000 4"));
  // The window loses from every state.
  ASSERT_EQ(r.found.losing.size(), 1u);
  EXPECT_EQ(r.found.losing[0].action.describe(), "tap event:2");
  // The count of 4 includes the dead end, so a dead end means that the clear is out of reach, not
  // that nothing can happen any more.
  EXPECT_EQ(r.found.losing[0].states, 4u);
  // The key in the bin: a state not yet lost from which the door never opens.
  EXPECT_EQ(r.found.deadEndStates, 1u);
  ASSERT_EQ(r.found.deadEnds.size(), 1u);
  EXPECT_EQ(r.found.deadEnds[0].state, "[1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0] items []");
  EXPECT_THAT(names(r.found.deadEnds[0].path), ElementsAre("tap event:1", "drag item 1 onto event:3"));
  // Judged per action, not per target: tapping event:3 never does anything, though dropping the
  // key there leads to the dead end.
  EXPECT_THAT(names(r.found.neverEffective), ElementsAre("tap event:3", "drag item 1 onto event:2"));
  std::vector<std::string> untouchable;
  // The reason itself starts with the target, which is why event:4 appears twice in each expected
  // text.
  for (const auto& [a, why] : r.found.untouchable) untouchable.push_back(a.describe() + ": " + why);
  EXPECT_THAT(untouchable, ElementsAre("tap event:4: event:4: covered by cover4", "drag item 1 onto event:4: event:4: covered by cover4"));
}

// Rooms that each end in another way, and what the report says of their shortest way there.
struct EndCase {
  const char* name;
  RoomRules rules;
  Outcome end;
  std::vector<std::string> script;
};

// A room with one target that works once: f[0] goes to 1 before the effect runs, so later taps do
// nothing.
RoomRules oneTap(std::function<void(RoomMoves&)> effect, int page = 0) {
  RoomRules r;
  r.targets = {{0, page}};
  r.tap = [effect](RoomMoves& m, std::int32_t e) {
    if (e == 0 && m.f[0] == 0) {
      m.f[0] = 1;
      effect(m);
    }
  };
  return r;
}

// The first tap holds play for 1.5 s while a scene opens the door at 0.5 s; the second leaves.
RoomRules waitRoom() {
  RoomRules r;
  r.targets = {{0}};
  r.tap = [](RoomMoves& m, std::int32_t e) {
    if (e != 0) return;
    if (m.f[0] == 0) {
      m.f[0] = 1;
      // The door opens at 0.5 s but input stays held until 1.5 s, so the expected script waits 1.5
      // and not 0.5 before the second tap.
      m.wait(1.5f);
      // The 0 is an index into r.scenes, whose only entry sets f[1].
      m.after(0.5f, 0);
    } else if (m.f[1] == 1) {
      m.clear(1);
    }
  };
  r.scenes = {[](RoomMoves& m) { m.f[1] = 1; }};
  return r;
}

class Ends : public ::testing::TestWithParam<EndCase> {};

TEST_P(Ends, TheShortestWayOutIsWrittenAsTheScriptThatPlaysIt) {
  const EndCase& c = GetParam();
  const StageReport r = check(c.rules);
  ASSERT_TRUE(r.searched()) << r.failure << r.solutionFailure;
  EXPECT_EQ(r.found.end, c.end);
  EXPECT_EQ(r.solution, c.script);
  // Leaving for the duel counts as a way out just as the clear does, so no state in these rooms is
  // a dead end.
  EXPECT_EQ(r.found.deadEndStates, 0u);
}

// The room on page 1 needs a "reach" line before its tap; the two on page 0 start with the tap
// itself.
INSTANTIATE_TEST_SUITE_P(
    Rooms, Ends,
    ::testing::Values(
        EndCase{"OnTheRightPage", oneTap([](RoomMoves& m) { m.clear(1); }, 1), Outcome::Clear,
                {"reach event:0", "tap event:0", "wait-until state 5000 3"}},
        EndCase{"AfterAWait", waitRoom(), Outcome::Clear, {"tap event:0", "wait 1.5", "tap event:0", "wait-until state 5000 3"}},
        EndCase{"LeavingForTheDuel", oneTap([](RoomMoves& m) { m.leave(8000); }), Outcome::Leave,
                {"tap event:0", "wait-until state 8000 2"}}),
    [](const auto& param) { return std::string(param.param.name); });

// Rooms the checker cannot finish, and what it says of them.
struct ProblemCase {
  const char* name;
  std::function<void(RoomMoves&)> onTap;
  const char* says;
};

class Problems : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(Problems, AreReportedWithTheWayToThemAndFailTheSearch) {
  RoomRules r;
  r.targets = {{0}, {1}};
  auto onTap = GetParam().onTap;
  r.tap = [onTap](RoomMoves& m, std::int32_t e) {
    // The trouble sits one step in: event 0 must raise f[0] before event 1 does anything. That
    // gives the message a state starting with [1 0 and a path of one tap to name.
    if (e == 0 && m.f[0] == 0) m.f[0] = 1;
    else if (e == 1 && m.f[0] == 1) onTap(m);
  };
  // Scene 0 queues itself again every 0.5 s, so once started there is always a call pending and
  // the checker gives up at 120 s. The case with the missing object never starts it.
  r.scenes = {[](RoomMoves& m) { m.after(0.5f, 0); }};
  const StageReport report = check(r);
  EXPECT_FALSE(report.searched());
  ASSERT_EQ(report.found.problems.size(), 1u);
  EXPECT_THAT(report.found.problems[0], ::testing::HasSubstr(GetParam().says));
  EXPECT_THAT(report.found.problems[0], ::testing::HasSubstr("(tap event:1 from [1 0"));
  EXPECT_THAT(report.found.problems[0], ::testing::HasSubstr("reached by tap event:0)"));
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, Problems,
    ::testing::Values(ProblemCase{"AMissingObject", [](RoomMoves& m) { m.show("nothing_here"); },
                                  "fault: RuleRoomCode: no object \"anim/base/obj/nothing_here\""},
                      ProblemCase{"ASceneThatNeverEnds", [](RoomMoves& m) { m.after(0.5f, 0); },
                                  "unsettled: still pending after 120 s"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Problems, ARoomThatCannotTurnItsPagesCannotBeSearched) {
  RoomRules r = chestRoom();
  // The chest room can be solved as it stands, so the missing page clips alone cause the failure.
  // It is expected in failure, with the clip's name, and not as a problem tied to an action.
  r.noPageClips = true;
  const StageReport report = check(r);
  EXPECT_EQ(report.completion, Completion::Failed);
  EXPECT_EQ(report.failure, "turning the room's pages: animation player on 'anim' has no clip 'stage_center_to_left'");
}

// Five items to find, the fifth popup with the centre advertisement every fifth modal moment
// brings, before the door opens.
TEST(SolutionScript, ClosesTheCentreAdvertisementThatComesWithAPopup) {
  RoomRules r;
  // Each target disappears once its item is taken. i is captured by value because the condition is
  // called after the loop has ended.
  for (int i = 0; i < 5; ++i) r.targets.push_back({i, 0, [i](const RoomFields& f) { return f[static_cast<std::size_t>(i)] == 0; }});
  r.targets.push_back({5});
  r.tap = [](RoomMoves& m, std::int32_t e) {
    if (e < 5 && m.f[static_cast<std::size_t>(e)] == 0) {
      m.f[static_cast<std::size_t>(e)] = 1;
      m.give(10 + e);
    }
    // Needs all of items 10 to 14, so no shorter way avoids the fifth popup.
    if (e == 5 && m.has(10) && m.has(11) && m.has(12) && m.has(13) && m.has(14)) m.clear(1);
  };
  const StageReport report = check(r);
  ASSERT_TRUE(report.searched()) << report.solutionFailure;
  // The first four popups take one close each. At the fifth the script waits 0.5 s and closes the
  // advertisement before the popup beneath it.
  EXPECT_THAT(report.solution,
              ElementsAre("tap event:0", "tap INPUT_BUTTON_CLOSE", "tap event:1", "tap INPUT_BUTTON_CLOSE", "tap event:2",
                          "tap INPUT_BUTTON_CLOSE", "tap event:3", "tap INPUT_BUTTON_CLOSE", "tap event:4", "wait 0.5",
                          "tap INPUT_BUTTON_AD_CLOSE", "tap INPUT_BUTTON_CLOSE", "tap event:5", "wait-until state 5000 3"));
}

}  // namespace
}  // namespace escape::testing
