// Where a replay's picture sits on the page: the recording's screen exactly, as large as the
// window takes it, centred.
#include "web/replay_layout.h"

#include <gtest/gtest.h>

namespace escape {
namespace {

TEST(ReplayLayout, TheRecordedScreenFillsTheWindowAtItsAspect) {
  struct Case {
    float cssWidth, cssHeight;
    int width, height;
    Rect cssBox;  // where the screen lands on the page, CSS pixels
  };
  const Case cases[] = {
      {390, 844, 720, 1280, {0, 75.33f, 390, 693.33f}},     // a phone: bars above and below
      {390, 844, 1170, 2080, {0, 75.33f, 390, 693.33f}},    // a phone's screen of another size
      {1600, 900, 720, 1280, {546.875f, 0, 506.25f, 900}},  // a wide window: bars beside
      {800, 800, 450, 450, {0, 0, 800, 800}},               // a square desktop window's recording
  };
  for (const Case& c : cases) {
    const ScreenLayout l = fitRecordedScreen(c.cssWidth, c.cssHeight, c.width, c.height);
    EXPECT_EQ(l.gameWidth(), c.width);
    EXPECT_EQ(l.gameHeight(), c.height);
    const Rect box = l.gameToCss({0, 0, static_cast<float>(c.width), static_cast<float>(c.height)});
    EXPECT_NEAR(box.x, c.cssBox.x, 1.0f) << c.width << "x" << c.height << " on " << c.cssWidth << "x" << c.cssHeight;
    EXPECT_NEAR(box.y, c.cssBox.y, 1.0f);
    EXPECT_NEAR(box.w, c.cssBox.w, 1.0f);
    EXPECT_NEAR(box.h, c.cssBox.h, 1.0f);
    // A touch at the screen's centre on the page is its centre in the game.
    const Vec2 centre = l.cssToGame({box.x + box.w / 2, box.y + box.h / 2});
    EXPECT_NEAR(centre.x, c.width / 2.0f, 1.0f);
    EXPECT_NEAR(centre.y, c.height / 2.0f, 1.0f);
  }
}

}  // namespace
}  // namespace escape
