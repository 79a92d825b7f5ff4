// The table of intended dead ends, and what in a stage's report breaks it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "check_args.h"
#include "intended.h"

namespace escape::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One text for the reader and the exact message it must give back, file name and line number
// included.
struct TableCase {
  const char* text;
  const char* error;  // empty: reads
};

class Table : public ::testing::TestWithParam<TableCase> {};

TEST_P(Table, ReadsOrSaysWhichLineIsWrong) {
  std::istringstream in(GetParam().text);
  auto read = readIntended(in, "t.txt");
  // The variant's alternative is asserted before std::get, which would throw on the wrong one. The
  // std::get in the failure message is evaluated only when the assertion fails, when the variant
  // holds the error text.
  if (std::string(GetParam().error).empty()) {
    ASSERT_TRUE(std::holds_alternative<std::vector<IntendedDeadEnd>>(read)) << std::get<std::string>(read);
  } else {
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    EXPECT_EQ(std::get<std::string>(read), GetParam().error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Table,
    ::testing::Values(TableCase{"# comment\n\n3\t[1 2] items []\tthe cat ate the key\r\n", ""},
                      TableCase{"# comment\n3 [1 2] items [] the cat\n", "t.txt:2: expected STAGE<tab>STATE<tab>REASON"},
                      TableCase{"x\t[1] items []\twhy\n", "t.txt:1: the stage must be a number, got \"x\""},
                      TableCase{"3\t\twhy\n", "t.txt:1: the state is empty"},
                      TableCase{"3\t[1] items []\t\n", "t.txt:1: say why the dead end is intended"}));

// The state is kept as the whole text between the tabs, spaces and brackets included, because it
// is matched against the state text of a report.
TEST(Table, KeepsStageStateAndReason) {
  std::istringstream in("3\t[1 2] items [1]\tthe key is in the bin\n");
  auto table = std::get<std::vector<IntendedDeadEnd>>(readIntended(in, "t.txt"));
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].stage, 3);
  EXPECT_EQ(table[0].state, "[1 2] items [1]");
  EXPECT_EQ(table[0].reason, "the key is in the bin");
  EXPECT_EQ(table[0].line, 1);
}

// A report with nothing to complain about, so that each test below spoils only what it is about.
// The step {1, -1} is a tap on event 1; a second number other than -1 is a dragged item, so {3, 1}
// is item 1 onto event 3.
StageReport solved(int stage) {
  StageReport r;
  r.stage = stage;
  r.found.states = 3;
  r.found.end = Outcome::Clear;
  r.found.solutionPath = {{1, -1}};
  return r;
}

TEST(Violations, NoneForASolvedStageWhoseDeadEndsAreListed) {
  StageReport r = solved(3);
  r.found.deadEndStates = 1;
  r.found.deadEnds = {{"[1 2] items []", {{1, -1}, {3, 1}}}};
  const std::vector<IntendedDeadEnd> table = {{3, "[1 2] items []", "the key is in the bin", 1}};
  EXPECT_THAT(violations(r, &table), IsEmpty());
}

// Three breaks at once, with ElementsAre fixing their order as well as their wording.
TEST(Violations, NameEachBreakWithTheWayThere) {
  StageReport r = solved(3);
  // The solution path from solved() is still there, so the "no solution" message has to come from
  // the end state.
  r.found.end = Outcome::Settled;
  r.found.deadEndStates = 1;
  r.found.deadEnds = {{"[1 2] items []", {{1, -1}, {3, 1}}}};
  // The first row names a state that the report lacks, so it is stale. The second has the right
  // state but under stage 4: it neither excuses the dead end of stage 3 nor is reported as stale
  // here.
  const std::vector<IntendedDeadEnd> table = {{3, "[0 2] items []", "gone", 4}, {4, "[1 2] items []", "another stage", 5}};
  EXPECT_THAT(violations(r, &table),
              ElementsAre("stage 3: no solution: no sequence of actions reaches the clear",
                          "stage 3: a dead end not listed as intended: [1 2] items [], reached by tap event:1, drag item 1 onto event:3",
                          "stage 3: the intended dead end [0 2] items [] (table line 4) is no longer reached: remove it from the table"));
}

// A null table means that no list was given, so an unlisted dead end is no violation; the same
// report with a table lacking that state would fail.
TEST(Violations, WithoutATableDeadEndsAreOnlyReported) {
  StageReport r = solved(3);
  r.found.deadEndStates = 1;
  r.found.deadEnds = {{"[1 2] items []", {}}};
  EXPECT_THAT(violations(r, nullptr), IsEmpty());
}

// Hitting the cap is a violation even though the report holds a solution, as the search did not
// finish. The message quotes explored (400000), not found.states (3).
TEST(Violations, AStageOverItsCapIsNotPassed) {
  StageReport r = solved(2);
  r.completion = Completion::StateCap;
  r.explored = 400000;
  EXPECT_THAT(violations(r, nullptr),
              ElementsAre("stage 2: over the state cap after 400000 states: raise the cap or keep the room smaller"));
}

// Arguments that must be refused, with the full text of the refusal.
struct ArgsCase {
  std::vector<std::string> args;
  const char* error;
};

class Args : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(Args, ABadOptionSaysWhichAndWhy) {
  auto parsed = parseCheckArgs(GetParam().args, {});
  ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
  EXPECT_EQ(std::get<std::string>(parsed), GetParam().error);
}

// An option given last without its value is reported with an empty quoted value, as in the first
// row. Zero is refused for --max-states and --jobs, whereas the next test accepts it for --stage
// and --list.
INSTANTIATE_TEST_SUITE_P(
    Options, Args,
    ::testing::Values(ArgsCase{{"--stage"}, "--stage needs a stage number, got \"\""},
                      ArgsCase{{"--stage", "two"}, "--stage needs a stage number, got \"two\""},
                      ArgsCase{{"--max-states", "0"}, "--max-states needs a positive number, got \"0\""},
                      ArgsCase{{"--max-seconds", "-1"}, "--max-seconds needs a positive number of seconds, got \"-1\""},
                      ArgsCase{{"--jobs", "0"}, "--jobs needs a positive number, got \"0\""},
                      ArgsCase{{"--expect"}, "--expect needs the table of intended dead ends"},
                      ArgsCase{{"--expect-targets"}, "--expect-targets needs the table of intended tap-target faults"},
                      ArgsCase{{"--frobnicate"}, "unknown option \"--frobnicate\""}));

// A repeated --stage adds to the list in the order given, so 1 then 0 stays {1, 0}. The --expect
// table leaves the target audit off, which the last line checks.
TEST(Args, ReadsEveryOption) {
  auto parsed = parseCheckArgs({"--stage", "1", "--stage", "0", "--json", "--max-states", "500", "--max-seconds", "2.5",
                                "--list", "0", "--expect", "t.txt", "--scripts", "out", "--assets", "a", "--jobs", "3"},
                               {});
  const CheckArgs& a = std::get<CheckArgs>(parsed);
  EXPECT_THAT(a.stages, ElementsAre(1, 0));
  EXPECT_TRUE(a.json);
  EXPECT_EQ(a.limits.maxStates, 500u);
  EXPECT_EQ(a.limits.maxSeconds, 2.5);
  EXPECT_EQ(a.listLimit, 0u);
  EXPECT_EQ(a.expectPath, "t.txt");
  EXPECT_EQ(a.scriptsDir, "out");
  EXPECT_EQ(a.assetsDir, "a");
  EXPECT_EQ(a.jobs, 3u);
  EXPECT_FALSE(a.targets);
}

// Either option turns the audit on: --targets leaves the table path empty, and --expect-targets
// needs no --targets beside it.
TEST(Args, TheTargetAuditIsAskedForAloneOrWithItsTable) {
  const CheckArgs plain = std::get<CheckArgs>(parseCheckArgs({"--targets", "--stage", "8"}, {}));
  EXPECT_TRUE(plain.targets);
  EXPECT_EQ(plain.targetsExpect, "");
  const CheckArgs table = std::get<CheckArgs>(parseCheckArgs({"--expect-targets", "t.txt"}, {}));
  EXPECT_TRUE(table.targets) << "the table asks for the audit";
  EXPECT_EQ(table.targetsExpect, "t.txt");
}

}  // namespace
}  // namespace escape::testing
