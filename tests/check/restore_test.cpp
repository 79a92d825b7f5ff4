// Putting a room back into a state by writing it is what playing the way there does; where it is
// not (a stage that keeps state the checker cannot see), the checker finds out and searches by
// replaying instead; what a scene shows or hides with no field behind it is put back too.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "check_world.h"
#include "checker.h"
#include "explorer.h"
#include "rooms.h"

namespace escape::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(Restore, OnStageOneEveryActionFromAPutBackStateDoesWhatItDoesAfterPlayingTheWayThere) {
  CheckWorldOptions o;
  o.assetsDir = ESCAPE_ASSETS_DIR;
  CheckWorld searched(o), fresh(o);
  Explorer ex(searched, 1, {}, SearchMethod::Restore);
  const SearchResult s = ex.run();
  ASSERT_EQ(s.completion, Completion::Complete);
  ASSERT_EQ(s.graph.states.size(), 4u);
  int compared = 0;
  for (std::size_t n = 0; n < s.graph.states.size(); ++n) {
    ASSERT_TRUE(ex.room().restore(s.graph.states[n]));
    for (const Action& a : ex.room().actions()) {
      ASSERT_TRUE(ex.room().restore(s.graph.states[n]));
      const Result put = ex.room().act(a);
      const std::string putKey = ex.room().read().key();
      std::vector<Action> path = s.graph.pathTo(static_cast<std::int32_t>(n));
      path.push_back(a);
      const Replay played = replay(fresh, 1, path);
      ASSERT_EQ(played.failure, "");
      EXPECT_EQ(outcomeName(put.outcome), std::string(outcomeName(played.last.outcome))) << a.describe() << " from " << n;
      if (put.outcome == Outcome::Settled) {
        EXPECT_EQ(putKey, played.states.back().key()) << a.describe() << " from " << n;
      }
      ++compared;
    }
  }
  EXPECT_EQ(compared, 12);
}

// Tap 0 notes something only the room's component keeps (and sets field 0); tap 1 reads that,
// not the field: once to set field 1, then to leave.
RoomRules hiddenRoom() {
  RoomRules r;
  r.targets = {{0}, {1}, {2}};
  r.tap = [](RoomMoves& m, std::int32_t e) {
    if (e == 0) {
      m.f[0] = 1;
      m.hidden() = 1;
    }
    if (e == 1 && m.f[1] == 1) m.clear(1);
    if (e == 1 && m.hidden() == 1) m.f[1] = 1;
    if (e == 2 && m.f[0] == 1) m.f[0] = 0;
  };
  return r;
}

TEST(Restore, ARoomWhoseStateCannotBeWrittenBackIsSearchedByReplaying) {
  CheckOptions o;
  o.world = ruleRoomWorld(kRoomStage, hiddenRoom());
  const StageReport r = checkStage(o, kRoomStage);
  EXPECT_EQ(r.method, SearchMethod::Replay);
  EXPECT_THAT(r.methodNote, HasSubstr("cannot be put back"));
  ASSERT_TRUE(r.searched()) << r.failure << r.solutionFailure;
  std::vector<std::string> path;
  for (const auto& a : r.found.solutionPath) path.push_back(a.describe());
  EXPECT_THAT(path, ElementsAre("tap event:0", "tap event:1", "tap event:1"));
}

// Tap 0 sets field 0 and a scene then hides target 1, which updateObj never touches; target 1
// leaves at once. Only the start has a way out.
RoomRules sceneRoom() {
  RoomRules r;
  r.targets = {{0}, {1, 0, {}, {}, true}};
  r.tap = [](RoomMoves& m, std::int32_t e) {
    if (e == 0 && m.f[0] == 0) {
      m.f[0] = 1;
      m.after(0.2f, 0);
    }
    if (e == 1) m.clear(1);
  };
  r.scenes = {[](RoomMoves& m) { m.hide("INPUT_BUTTON_EVENT_1"); }};
  return r;
}

TEST(Restore, WhatAScenePutsOutOfReachStaysOutOfReachAndComesBackWithTheStart) {
  CheckOptions o;
  o.world = ruleRoomWorld(kRoomStage, sceneRoom());
  const StageReport r = checkStage(o, kRoomStage);
  ASSERT_TRUE(r.searched()) << r.failure << r.methodNote;
  EXPECT_EQ(r.method, SearchMethod::Restore) << r.methodNote;
  EXPECT_EQ(r.found.states, 2u);
  ASSERT_EQ(r.found.solutionPath.size(), 1u);
  EXPECT_EQ(r.found.solutionPath[0].describe(), "tap event:1");
  ASSERT_EQ(r.found.deadEnds.size(), 1u);
  EXPECT_EQ(describePath(r.found.deadEnds[0].path), "tap event:0");
}

}  // namespace
}  // namespace escape::testing
