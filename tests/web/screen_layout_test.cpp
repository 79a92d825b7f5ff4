/*
 * Checks how a page size and pixel ratio become a canvas with a centred 9:16 game rectangle, and
 * how points and boxes convert between the page's CSS pixels and the game's.
 */
#include "web/screen_layout.h"

#include <gtest/gtest.h>

#include <limits>

namespace escape {
namespace {

struct LayoutCase {
  const char* what;
  float cssW, cssH, ratio;
  int canvasW, canvasH;
  Rect game;
};

TEST(ScreenLayout, FitsThePortraitGameAndBarsTheRest) {
  // The wide window is limited by its height: 900 * 9 / 16 = 506.25 gives 506, and (1600 - 506) /
  // 2 = 547 is the left bar. For the fractional ratio, 393 * 2.75 = 1080.75 rounds to 1081.
  const LayoutCase cases[] = {
      {"a tall phone: bars above and below", 390, 844, 3, 1170, 2532, {0, 226, 1170, 2080}},
      {"exactly 9:16", 360, 640, 2, 720, 1280, {0, 0, 720, 1280}},
      {"a wide desktop window: bars left and right", 1600, 900, 1, 1600, 900, {547, 0, 506, 900}},
      {"a fractional ratio rounds the canvas", 393, 851, 2.75f, 1081, 2340, {0, 209, 1081, 1922}},
      {"no size at all counts as one pixel", 0, 0, 0, 1, 1, {0, 0, 1, 1}},
      {"a ratio that is not a number counts as one", 360, 640, std::numeric_limits<float>::quiet_NaN(), 360, 640,
       {0, 0, 360, 640}},
  };
  for (const auto& c : cases) {
    ScreenLayout l = fitScreen(c.cssW, c.cssH, c.ratio);
    EXPECT_EQ(l.canvasWidth, c.canvasW) << c.what;
    EXPECT_EQ(l.canvasHeight, c.canvasH) << c.what;
    EXPECT_EQ(l.game, c.game) << c.what;
    // Rounding must not push the game's far edges past the canvas.
    EXPECT_LE(l.game.x + l.game.w, static_cast<float>(l.canvasWidth)) << c.what;
    EXPECT_LE(l.game.y + l.game.h, static_cast<float>(l.canvasHeight)) << c.what;
  }
}

TEST(ScreenLayout, TouchPointsAndBoxesConvertBetweenCssAndGamePixels) {
  ScreenLayout l = fitScreen(390, 844, 3);
  // The top left corner of the game is 226 device pixels down: 75.33 CSS pixels.
  Vec2 g = l.cssToGame({0, 226.0f / 3});
  EXPECT_FLOAT_EQ(g.x, 0);
  EXPECT_NEAR(g.y, 0, 1e-3);
  // A position gains the bar before the division, (1040 + 226) / 3 = 422, while a size is only
  // divided: 30 / 3 = 10.
  Rect css = l.gameToCss({585, 1040, 30, 60});
  EXPECT_FLOAT_EQ(css.x, 195);
  EXPECT_NEAR(css.y, (1040 + 226) / 3.0f, 1e-3);
  EXPECT_FLOAT_EQ(css.w, 10);
  EXPECT_FLOAT_EQ(css.h, 20);
  Vec2 back = l.cssToGame({css.x, css.y});
  EXPECT_NEAR(back.x, 585, 1e-3);
  EXPECT_NEAR(back.y, 1040, 1e-3);
}

}  // namespace
}  // namespace escape
