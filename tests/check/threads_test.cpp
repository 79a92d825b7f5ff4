// The search on several threads: the shared threads run every job once and pass a job's failure
// on, and a room searched on several threads is reported word for word as on one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "checker.h"
#include "report.h"
#include "rooms.h"
#include "search_threads.h"

namespace escape::testing {
namespace {

struct BatchCase {
  std::size_t threads;
  std::size_t jobs;
};

void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.threads << " threads, " << c.jobs << " jobs"; }

class Threads : public ::testing::TestWithParam<BatchCase> {};

TEST_P(Threads, EveryJobRunsOnceBeforeForEachReturns) {
  const BatchCase c = GetParam();
  SearchThreads pool(c.threads);
  EXPECT_EQ(pool.size(), c.threads);
  // Two callers at once, as two stages share the threads.
  std::vector<std::atomic<int>> runs(2 * c.jobs);
  auto batch = [&](std::size_t half) {
    pool.forEach(c.jobs, [&](std::size_t i) { ++runs[half * c.jobs + i]; });
    for (std::size_t i = 0; i < c.jobs; ++i) EXPECT_EQ(runs[half * c.jobs + i].load(), 1) << "job " << i;
  };
  std::thread other(batch, 1);
  batch(0);
  other.join();
}

INSTANTIATE_TEST_SUITE_P(Batches, Threads,
                         ::testing::Values(BatchCase{1, 0}, BatchCase{1, 5}, BatchCase{4, 1}, BatchCase{4, 3}, BatchCase{4, 1000}),
                         [](const auto& p) { return std::to_string(p.param.threads) + "Threads" + std::to_string(p.param.jobs) + "Jobs"; });

TEST(Threads, AJobsFailureIsThrownOnceEveryJobHasEnded) {
  SearchThreads pool(4);
  std::atomic<int> ended{0};
  EXPECT_THROW(pool.forEach(100,
                            [&](std::size_t i) {
                              ++ended;
                              if (i == 7) throw std::runtime_error("job 7");
                            }),
               std::runtime_error);
  EXPECT_EQ(ended.load(), 100);
  // The threads go on serving.
  std::atomic<int> again{0};
  pool.forEach(10, [&](std::size_t) { ++again; });
  EXPECT_EQ(again.load(), 10);
}

// The report without its timing, which is the only figure that may differ.
std::string withoutSeconds(const StageReport& r) {
  std::ostringstream text;
  writeText(text, r, 0);
  auto json = toJson(r, 0);
  json.erase("seconds");
  return std::regex_replace(text.str(), std::regex(R"(in [0-9.]+ s \()"), "in ? s (") + json.dump(1);
}

struct RoomCase {
  const char* name;
  RoomRules rules;
  std::size_t whole;  // states searched whole before parts
};

void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.name; }

class OnThreads : public ::testing::TestWithParam<RoomCase> {};

TEST_P(OnThreads, ARoomIsReportedAsOnOneThread) {
  const RoomCase& c = GetParam();
  CheckOptions o;
  o.world = ruleRoomWorld(kRoomStage, c.rules);
  o.wholeStates = c.whole;
  o.parts.smallTogether = 1;
  const StageReport one = checkStage(o, kRoomStage);
  ASSERT_TRUE(one.searched()) << one.failure << one.solutionFailure;
  SearchThreads pool(4);
  o.threads = &pool;
  const StageReport four = checkStage(o, kRoomStage);
  EXPECT_EQ(withoutSeconds(four), withoutSeconds(one));
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, OnThreads,
    ::testing::Values(
        // Searched whole: a dead end, a losing move, an idle and an untouchable action.
        RoomCase{"Chest", chestRoom(), 1000},
        // In parts, with the combinations of parts checked.
        RoomCase{"CodeAndTissues", codeRoom(2, 2), 5},
        // In parts, with a loss that needs two parts (an ending action measured part by part).
        RoomCase{"FloodAndBoxes", floodRoom(), 5},
        // Parts that turn out to depend on each other, searched whole in the end.
        RoomCase{"ABoxThatWorksOnlyAtOneDigit", dialLockRoom(), 5}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace escape::testing
