#include "sdl/letterbox.h"

#include <gtest/gtest.h>

namespace escape {
namespace {

// A 9:16 viewport fitted into a window of w x h, as the camera's aspect fix lays it out.
Rect fitted(float w, float h) {
  const float r = (w / h) / (9.0f / 16.0f);
  if (r < 1) return {0, (1 - r) * 0.5f * h, w, r * h};
  return {(1 - 1 / r) * 0.5f * w, 0, w / r, h};
}

TEST(Letterbox, BarsAroundTheViewportForSeveralWindowSizes) {
  struct Case {
    const char* what;
    int w, h;
    std::vector<PixelRect> bars;
  } cases[] = {
      {"9:16 window: no bars", 450, 800, {}},
      {"3:4 window: bars left and right", 600, 800, {{0, 0, 75, 800}, {525, 0, 75, 800}}},
      {"9:21 window: bars top and bottom", 450, 1050, {{0, 0, 450, 125}, {0, 925, 450, 125}}},
      {"landscape window", 1280, 720, {{0, 0, 438, 720}, {843, 0, 437, 720}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto bars = letterboxBars(fitted(static_cast<float>(c.w), static_cast<float>(c.h)), c.w, c.h);
    EXPECT_EQ(bars, c.bars);
  }
}

TEST(Letterbox, BarsAndViewportTileTheOutputWithoutGapsOrOverlap) {
  // A fractional viewport must be snapped so that every pixel is either in it or in one bar.
  const int W = 451, H = 797;
  const Rect viewport{10.4f, 3.6f, 300.3f, 700.5f};
  const PixelRect v = viewportPixels(viewport, W, H);
  EXPECT_EQ(v, (PixelRect{10, 4, 301, 700}));
  std::vector<int> cover(static_cast<std::size_t>(W * H), 0);
  auto paint = [&](PixelRect r) {
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) ++cover[static_cast<std::size_t>(y * W + x)];
  };
  paint(v);
  for (auto b : letterboxBars(viewport, W, H)) paint(b);
  EXPECT_TRUE(std::all_of(cover.begin(), cover.end(), [](int n) { return n == 1; }));
}

TEST(Letterbox, ViewportOutsideOrEmptyIsCutToTheOutput) {
  EXPECT_EQ(viewportPixels({-20, -10, 200, 300}, 100, 100), (PixelRect{0, 0, 100, 100}));
  EXPECT_TRUE(letterboxBars({-20, -10, 200, 300}, 100, 100).empty());
  // No viewport at all: the whole output is one bar.
  EXPECT_EQ(letterboxBars({0, 0, 0, 0}, 100, 50), (std::vector<PixelRect>{{0, 0, 100, 50}}));
  EXPECT_TRUE(letterboxBars({0, 0, 10, 10}, 0, 0).empty());
}

}  // namespace
}  // namespace escape
