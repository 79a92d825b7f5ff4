/*
 * Checks how fitScreen places a 9:16 game on a canvas for a window given in CSS pixels and a
 * device pixel ratio. The table pins exact canvas sizes and game rectangles, a sweep over many
 * windows checks the cap at the art's size, and the last test takes points and boxes through
 * cssToGame and gameToCss.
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
  // In canvas pixels, bars included: at 390 x 844 and ratio 1.5 the canvas is 585 x 1266, the game
  // 585 * 16 / 9 = 1040 high, and the bar above it (1266 - 1040) / 2 = 113.
  Rect game;
};

TEST(ScreenLayout, FitsThePortraitGameAndBarsTheRest) {
  const LayoutCase cases[] = {
      {"a tall phone: bars above and below", 390, 844, 1.5f, 585, 1266, {0, 113, 585, 1040}},
      {"exactly 9:16", 360, 640, 2, 720, 1280, {0, 0, 720, 1280}},
      {"a wide desktop window: bars left and right", 1600, 900, 1, 1600, 900, {547, 0, 506, 900}},
      {"a fractional ratio rounds the canvas", 393, 851, 1.5f, 590, 1277, {0, 114, 590, 1049}},
      {"a phone of three device pixels a CSS pixel: the game at the art's size", 390, 844, 3, 720, 1558,
       {0, 139, 720, 1280}},
      {"a 4K window at twice: the game at the art's size, the canvas below the window's pixels", 3840, 2160, 2, 2276,
       1280, {778, 0, 720, 1280}},
      {"a 4000 x 4000 window at three times", 4000, 4000, 3, 1280, 1280, {280, 0, 720, 1280}},
      {"no size at all counts as one pixel", 0, 0, 0, 1, 1, {0, 0, 1, 1}},
      {"a ratio that is not a number counts as one", 360, 640, std::numeric_limits<float>::quiet_NaN(), 360, 640,
       {0, 0, 360, 640}},
  };
  for (const auto& c : cases) {
    ScreenLayout l = fitScreen(c.cssW, c.cssH, c.ratio);
    EXPECT_EQ(l.canvasWidth, c.canvasW) << c.what;
    EXPECT_EQ(l.canvasHeight, c.canvasH) << c.what;
    EXPECT_EQ(l.game, c.game) << c.what;
    // The canvas and the game are rounded to whole pixels, and rounding must not push the game
    // over the canvas edge.
    EXPECT_LE(l.game.x + l.game.w, static_cast<float>(l.canvasWidth)) << c.what;
    EXPECT_LE(l.game.y + l.game.h, static_cast<float>(l.canvasHeight)) << c.what;
  }
}

TEST(ScreenLayout, TheGameIsNeverDrawnAtMorePixelsThanItsArtHas) {
  for (float ratio : {1.0f, 1.5f, 2.0f, 2.75f, 3.0f, 4.0f})
    for (float w = 200; w <= 5000; w += 137)
      for (float h = 200; h <= 5000; h += 163) {
        const ScreenLayout l = fitScreen(w, h, ratio);
        ASSERT_LE(l.game.w, kArtWidth) << w << " x " << h << " at " << ratio;
        ASSERT_LE(l.game.h, kArtHeight) << w << " x " << h << " at " << ratio;
        // The layout's own ratio may be lowered to respect the cap, but must not exceed the one
        // asked for.
        ASSERT_LE(l.pixelRatio, ratio) << w << " x " << h << " at " << ratio;
        // Up to the art's size the canvas has every device pixel.
        if (l.pixelRatio < ratio) {
          // A lowered ratio is allowed only when the game has reached the art's height; the 2
          // pixels leave room for rounding.
          ASSERT_GE(l.game.h, kArtHeight - 2) << w << " x " << h << " at " << ratio;
        }
      }
}

TEST(ScreenLayout, TouchPointsAndBoxesConvertBetweenCssAndGamePixels) {
  ScreenLayout l = fitScreen(390, 844, 1.5f);
  // The top left corner of the game is 113 canvas pixels down: 75.33 CSS pixels.
  Vec2 g = l.cssToGame({0, 113.0f / 1.5f});
  EXPECT_FLOAT_EQ(g.x, 0);
  EXPECT_NEAR(g.y, 0, 1e-3);
  // The position gets the bar added before the division by 1.5, the size only the division: 30 x
  // 60 becomes 20 x 40.
  Rect css = l.gameToCss({585, 1040, 30, 60});
  EXPECT_FLOAT_EQ(css.x, 390);
  EXPECT_NEAR(css.y, (1040 + 113) / 1.5f, 1e-3);
  EXPECT_FLOAT_EQ(css.w, 20);
  EXPECT_FLOAT_EQ(css.h, 40);
  Vec2 back = l.cssToGame({css.x, css.y});
  EXPECT_NEAR(back.x, 585, 1e-3);
  EXPECT_NEAR(back.y, 1040, 1e-3);
  // Capped at the art's size, the canvas has fewer pixels than the window: CSS scales it.
  const ScreenLayout big = fitScreen(4000, 4000, 3);
  // The ratio drops from 3 to 1280 / 4000 = 0.32, so 2000 CSS pixels are 640 on the canvas, and
  // less the side bar of 280 that leaves 360.
  EXPECT_NEAR(big.cssToGame({2000, 2000}).x, 360, 1e-3) << "the window's middle is the game's";
  EXPECT_NEAR(big.cssToGame({2000, 2000}).y, 640, 1e-3);
}

}  // namespace
}  // namespace escape
