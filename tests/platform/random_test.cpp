// Seedable random numbers: one seed, one sequence; int ranges are [min, max), float ranges [min, max].
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "platform/random.h"
#include "test_world.h"

namespace escape {
namespace {

// Each call builds its own Random, so two calls with one seed are separate runs that can be
// compared value by value.
std::vector<std::uint32_t> firstValues(std::uint64_t seed, int n) {
  Random r(seed);
  std::vector<std::uint32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(r.next());
  return out;
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
  EXPECT_EQ(firstValues(42, 100), firstValues(42, 100));
  EXPECT_NE(firstValues(42, 100), firstValues(43, 100));
  EXPECT_NE(firstValues(0, 100), firstValues(1, 100));

  Random r(7);
  auto first = firstValues(7, 10);
  // The values in first came from another generator, so r is still at its start. This draw moves
  // it on, which gives the reseed something to undo.
  r.next();
  r.reseed(7);
  for (auto v : first) EXPECT_EQ(r.next(), v) << "reseeding starts the sequence over";

  TestWorld a, b;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(a.world.random().range(0, 1000), b.world.random().range(0, 1000));
}

TEST(RandomTest, IntRangesIncludeTheMinimumAndExcludeTheMaximum) {
  struct Case {
    int min, max;
  };
  const Case cases[] = {{0, 2}, {0, 3}, {-5, -2}, {10, 17}, {-1, 1}};
  for (const auto& c : cases) {
    // A fresh generator per case keeps its draws independent of the cases before it.
    Random r(99);
    std::set<int> seen;
    // The widest range, [10, 17), has 7 values, so each is expected about 285 times in 2000 draws.
    for (int i = 0; i < 2000; ++i) {
      int v = r.range(c.min, c.max);
      ASSERT_GE(v, c.min) << "[" << c.min << ", " << c.max << ")";
      ASSERT_LT(v, c.max) << "[" << c.min << ", " << c.max << ")";
      seen.insert(v);
    }
    // With both bounds asserted above, the count alone proves full coverage: [-5, -2) must give
    // -5, -4 and -3, and -2 - -5 is 3.
    EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min) << "every value of [" << c.min << ", " << c.max << ") comes up";
  }
}

TEST(RandomTest, EmptyAndExtremeIntRanges) {
  Random r(5);
  EXPECT_EQ(r.range(4, 4), 4) << "an empty range gives its minimum";
  EXPECT_EQ(r.range(4, 1), 4);
  EXPECT_EQ(r.range(4, 5), 4);
  bool negative = false, positive = false;
  for (int i = 0; i < 200; ++i) {
    // The width of this range is 2^32 - 1, more than an int can hold, so it cannot be worked out
    // in int arithmetic.
    int v = r.range(INT_MIN, INT_MAX);
    EXPECT_LT(v, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive) << "the whole int span, without overflow";
}

TEST(RandomTest, FloatRangesStayWithinBothEnds) {
  struct Case {
    float min, max;
  };
  const Case cases[] = {{0, 1}, {-3.5f, 2.25f}, {-1e6f, 1e6f}, {0.1f, 0.3f}};
  for (const auto& c : cases) {
    Random r(3);
    // Starting each extreme at the opposite end lets the draws pull it across the range.
    float lo = c.max, hi = c.min;
    for (int i = 0; i < 5000; ++i) {
      float v = r.range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LE(v, c.max);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    EXPECT_LT(lo, c.min + (c.max - c.min) * 0.01f) << "reaches near the low end";
    EXPECT_GT(hi, c.max - (c.max - c.min) * 0.01f) << "reaches near the high end";
  }
  Random r(3);
  EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f) << "a range of one value gives it";
}

}  // namespace
}  // namespace escape
