/*
 * Checks the conversion from window points to screen pixels and the handling of a drag that leaves
 * the window, using plain tables of points.
 */
#include "sdl/window_metrics.h"

#include <gtest/gtest.h>

namespace escape {
namespace {

// Each axis has its own scale: with 400x800 points on 600x1000 pixels, 100 * 600 / 400 = 150 and
// 80 * 1000 / 800 = 100. A window of no size has no ratio to scale by.
TEST(WindowMetrics, WindowPointsBecomeScreenPixels) {
  struct Case {
    const char* what;
    WindowMetrics m;
    Vec2 in, out;
  } cases[] = {
      {"same density", {450, 800, 450, 800}, {100, 200}, {100, 200}},
      {"double density display", {450, 800, 900, 1600}, {100, 200}, {200, 400}},
      {"different density per axis", {400, 800, 600, 1000}, {100, 80}, {150, 100}},
      {"a window of no size keeps the point", {0, 0, 0, 0}, {3, 4}, {3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.m.toScreen(c.in), c.out);
  }
}

TEST(WindowMetrics, EdgePointIsWhereTheDragLeftTheWindow) {
  const WindowMetrics m{450, 800, 450, 800};
  struct Case {
    const char* what;
    Vec2 in, out;
  } cases[] = {
      {"left of the window", {-30, 300}, {0, 300}},
      {"right of it", {470, 300}, {449, 300}},
      {"above it", {200, -5}, {200, 0}},
      {"below it", {200, 900}, {200, 799}},
      {"past a corner", {-10, 1000}, {0, 799}},
      {"inside, nearest the right edge", {440, 400}, {449, 400}},
      {"inside, nearest the top", {200, 3}, {200, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The last pixel is size minus one, so x = 470 becomes 449. An inside point moves to its
    // nearest edge.
    EXPECT_EQ(m.edgePoint(c.in), c.out);
  }
  EXPECT_TRUE(m.inside({0, 0}));
  EXPECT_TRUE(m.inside({449, 799}));
  EXPECT_FALSE(m.inside({450, 10}));
  EXPECT_FALSE(m.inside({10, -1}));
}

}  // namespace
}  // namespace escape
