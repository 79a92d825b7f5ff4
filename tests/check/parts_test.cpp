// A room searched in independent parts says what the same room searched whole says: the number
// of states, the solution's length, every losing move and dead end counted, the idle actions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "checker.h"
#include "rooms.h"

namespace escape::testing {
namespace {

struct PartsCase {
  const char* name;
  RoomRules rules;
  std::size_t parts;
  std::uint64_t states;
  const char* whole = "";  // why the room could not be searched in parts, when it cannot
};

StageReport check(const RoomRules& rules, std::size_t whole) {
  CheckOptions o;
  o.world = ruleRoomWorld(kRoomStage, rules);
  o.wholeStates = whole;
  o.parts.smallTogether = 1;  // keep the small parts of these rooms apart
  return checkStage(o, kRoomStage);
}

std::map<std::string, std::uint64_t> losing(const Findings& f) {
  std::map<std::string, std::uint64_t> out;
  for (const auto& l : f.losing) out[l.action.describe()] = l.states;
  return out;
}

std::vector<std::string> names(const std::vector<Action>& actions) {
  std::vector<std::string> out;
  for (const auto& a : actions) out.push_back(a.describe());
  std::sort(out.begin(), out.end());
  return out;
}

class InParts : public ::testing::TestWithParam<PartsCase> {};

TEST_P(InParts, TheRoomSaysWhatItsWholeSearchSays) {
  const PartsCase& c = GetParam();
  const StageReport parts = check(c.rules, 5);
  const StageReport whole = check(c.rules, 100000);
  ASSERT_TRUE(parts.searched()) << parts.failure << parts.solutionFailure << parts.methodNote;
  ASSERT_TRUE(whole.searched()) << whole.failure << whole.solutionFailure;
  EXPECT_EQ(parts.parts, c.parts) << parts.partsNote;
  EXPECT_EQ(parts.partsNote, c.whole);
  EXPECT_EQ(whole.parts, 1u);
  EXPECT_EQ(parts.found.states, c.states);
  EXPECT_EQ(whole.found.states, c.states);
  EXPECT_EQ(parts.found.end, whole.found.end);
  EXPECT_EQ(parts.found.solutionPath.size(), whole.found.solutionPath.size());
  EXPECT_EQ(losing(parts.found), losing(whole.found));
  EXPECT_EQ(parts.found.deadEndStates, whole.found.deadEndStates);
  EXPECT_EQ(names(parts.found.neverEffective), names(whole.found.neverEffective));
  EXPECT_EQ(parts.method, SearchMethod::Restore) << parts.methodNote;
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, InParts,
    ::testing::Values(
        // The dials of a code beside tissues that only wipe its picture clean.
        PartsCase{"CodeAndTissues", codeRoom(2, 2), 2, 100 * 9},
        // Three dials of four digits whose code no one combination of their values checked
        // apart would hit (each dial three steps from its start by another count).
        PartsCase{"ACodeNoSampleHits", codeRoom(3, 1, 4, {0, 3, 2, 0}), 2, 64 * 3},
        // Boxes that lose in the toilet only before the code floods it, and a window.
        PartsCase{"FloodAndBoxes", floodRoom(), 3, 100 * 2 * 2},
        // A chest room with a dead end, beside dials that nothing reads.
        PartsCase{"ChestAndIdleDials", withIdleDials(chestRoom(), 2, 10, 6), 2, 4 * 100},
        // Parts that look apart by what they change but are not, and are searched together.
        PartsCase{"ABoxThatWorksOnlyAtOneDigit", dialLockRoom(), 1, 10 * 2 + 10, "its actions do not fall into independent parts"},
        PartsCase{"MoreItemsThanSlots", sixItemsRoom(), 1, 63 + 6, "its actions do not fall into independent parts"},
        PartsCase{"AClearThatNeedsTwoParts", twoKeyDoorRoom(), 1, 10 * 2, "its actions do not fall into independent parts"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(InParts, ADeadEndOfOnePartStandsForEveryStateOfTheOthers) {
  const StageReport r = check(withIdleDials(chestRoom(), 2, 10, 6), 5);
  ASSERT_TRUE(r.searched());
  ASSERT_EQ(r.found.deadEnds.size(), 1u);
  EXPECT_EQ(r.found.deadEnds[0].state, "[1 2 0 0 0 0 0 0 0 0 * * 0 0 0 0] items []");
  EXPECT_EQ(r.found.deadEndStates, 100u);
  EXPECT_EQ(describePath(r.found.deadEnds[0].path), "tap event:1, drag item 1 onto event:3");
}

TEST(InParts, TheLossThatNeedsTwoPartsCountsOnlyTheirCombinations) {
  const StageReport r = check(floodRoom(), 5);
  ASSERT_TRUE(r.searched());
  // Box 27 held (one of two states of its part), the code not yet flooded (99 of 100), any box 28.
  const auto l = losing(r.found);
  EXPECT_EQ(l.at("drag item 27 onto event:10"), 1u * 99u * 2u);
  EXPECT_EQ(l.at("tap event:1"), 400u);
}

}  // namespace
}  // namespace escape::testing
