// The renderer on SDL's software renderer: fixture pictures in a temporary folder, a small
// canvas, and the colours of chosen pixels.
#include "sdl/draw_list_renderer.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ad_layout.h"
#include "sdl/primitives.h"
#include "sdl/software_canvas.h"
#include "sdl_test_support.h"

namespace escape {
namespace {

using Rgba = SoftwareCanvas::Rgba;

::testing::AssertionResult near(Rgba got, int r, int g, int b, int tolerance = 3) {
  // A channel may differ by the tolerance itself: with 3, an expected 128 accepts 125 to 131.
  // Alpha is not compared.
  auto off = [&](int a, int e) { return std::abs(a - e) > tolerance; };
  if (off(got.r, r) || off(got.g, g) || off(got.b, b))
    return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                         << "), expected (" << r << ", " << g << ", " << b << ")";
  return ::testing::AssertionSuccess();
}

// The fields not set here keep their DrawItem defaults. The default colour leaves a picture's own
// colours alone, which the flip and fill tests count on.
DrawItem picture(std::string path, Rect rect, Color color = {}) {
  DrawItem it;
  it.picture = std::move(path);
  it.rect = rect;
  it.color = color;
  return it;
}

DrawItem fill(std::string path, Rect rect, float amount, FillMethod method) {
  DrawItem it = picture(std::move(path), rect);
  it.kind = DrawItem::Kind::Fill;
  it.fill = amount;
  it.fillMethod = method;
  return it;
}

// GoogleTest builds a new fixture for each test, so the folder, the reports and the renderer with
// its cached pictures start afresh. The renderer draws through the canvas's SDL renderer and must
// not outlive it.
struct Render : ::testing::Test {
  sdl_test::TempFolder assets;
  std::vector<std::string> reports;
  SoftwareCanvas canvas{100, 100};
  std::unique_ptr<DrawListRenderer> renderer;

  Render() {
    assets.write("white.svg", sdl_test::solidSvg("#ffffff"));
    assets.write("red.svg", sdl_test::solidSvg("#ff0000"));
    assets.write("green.svg", sdl_test::solidSvg("#00ff00"));
    assets.write("halves.svg", sdl_test::redLeftBlueRightSvg());
    renderer = std::make_unique<DrawListRenderer>(canvas.renderer(), assets.path(), FontFaces{},
                                                  [this](const std::string& l) { reports.push_back(l); });
  }
  // Members are destroyed in reverse order of declaration, so the renderer would go first anyway;
  // the explicit reset keeps it ahead of the canvas even if the members are reordered.
  ~Render() override { renderer.reset(); }

  // Draws items over a black full-canvas viewport.
  void draw(std::vector<DrawItem> items, std::vector<AdOnScreen> ads = {}) {
    DrawList list;
    list.viewport = {0, 0, 100, 100};
    list.items = std::move(items);
    renderer->draw(list, ads);
  }
  Rgba at(int x, int y) const { return canvas.pixel(x, y); }
};

// The tint multiplies the white picture, so 0.5 of 255 comes out near 128. Each draw has to clear
// the canvas first: half blue over the orange of the second case would give about (128, 64, 128).
TEST_F(Render, ASpriteIsTintedByItsColourAndAlpha) {
  struct Case {
    Color tint;
    int r, g, b;
  } cases[] = {
      {{1, 1, 1, 1}, 255, 255, 255},
      {{1, 0.5f, 0, 1}, 255, 128, 0},
      {{0, 0, 1, 0.5f}, 0, 0, 128},  // half alpha over the black clear colour
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tint.r << " " << c.tint.g << " " << c.tint.b << " " << c.tint.a);
    draw({picture("white.svg", {10, 10, 80, 80}, c.tint)});
    EXPECT_TRUE(near(at(50, 50), c.r, c.g, c.b));
    EXPECT_TRUE(near(at(5, 5), 0, 0, 0));
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(Render, FlipsMirrorThePicture) {
  DrawItem flipped = picture("halves.svg", {0, 0, 100, 100});
  draw({flipped});
  EXPECT_TRUE(near(at(20, 50), 255, 0, 0));
  EXPECT_TRUE(near(at(80, 50), 0, 0, 255));
  flipped.flipX = true;
  draw({flipped});
  EXPECT_TRUE(near(at(20, 50), 0, 0, 255));
  EXPECT_TRUE(near(at(80, 50), 255, 0, 0));
}

// The samples stand about 2 pixels either side of each cut. From the left the cut is at x = 10 +
// 20 = 30, so 28 is white and 32 black. As y grows downwards, from the bottom it is at y = 90 - 20
// = 70.
TEST_F(Render, AFillImageShowsOnlyItsAmountFromTheLeftOrTheBottom) {
  // The picture covers x and y 10..90 (80 pixels); a quarter is 20 pixels.
  struct Case {
    const char* what;
    DrawItem item;
    std::vector<std::pair<int, int>> shown, hidden;
  };
  // The fill is measured in the picture before it is mirrored, so its left quarter lands on x 70
  // to 90.
  DrawItem flippedX = fill("white.svg", {10, 10, 80, 80}, 0.25f, FillMethod::Horizontal);
  flippedX.flipX = true;
  const Case cases[] = {
      {"a quarter from the left", fill("white.svg", {10, 10, 80, 80}, 0.25f, FillMethod::Horizontal),
       {{12, 50}, {28, 50}}, {{32, 50}, {80, 50}}},
      {"a quarter from the bottom", fill("white.svg", {10, 10, 80, 80}, 0.25f, FillMethod::Vertical),
       {{50, 88}, {50, 72}}, {{50, 68}, {50, 20}}},
      {"mirrored, from the picture's left which is now on the right", flippedX, {{88, 50}, {72, 50}},
       {{68, 50}, {20, 50}}},
      {"all of it", fill("white.svg", {10, 10, 80, 80}, 1, FillMethod::Horizontal), {{12, 12}, {88, 88}}, {}},
      {"none of it", fill("white.svg", {10, 10, 80, 80}, 0, FillMethod::Vertical), {}, {{50, 50}, {50, 88}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    draw({c.item});
    for (auto [x, y] : c.shown) EXPECT_TRUE(near(at(x, y), 255, 255, 255)) << x << "," << y;
    for (auto [x, y] : c.hidden) EXPECT_TRUE(near(at(x, y), 0, 0, 0)) << x << "," << y;
  }
}

TEST_F(Render, ABorderedSpriteKeepsAnEvenOutlineWhenStretched) {
  // A 20 x 10 picture: a 2-unit black outline round a white face. Drawn 80 x 20 the height's
  // scale (2) holds for the corners, so the outline is 4 pixels on every side; stretched whole
  // its sides would be 8 pixels and its top and bottom 4.
  assets.write("frame.svg",
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\" viewBox=\"0 0 20 10\">"
               "<rect width=\"20\" height=\"10\" fill=\"#000000\"/>"
               "<rect x=\"2\" y=\"2\" width=\"16\" height=\"6\" fill=\"#ffffff\"/></svg>");
  struct Case {
    const char* what;
    SliceBorder border;
    Color tint;
    bool flipX;
    std::vector<std::pair<int, int>> outline, face;
  } cases[] = {
      {"nine-slice", {4, 4, 4, 4}, {1, 1, 1, 1}, false, {{11, 20}, {13, 20}, {86, 20}, {50, 11}, {50, 28}},
       {{15, 20}, {84, 20}, {50, 15}, {50, 25}}},
      {"nine-slice, mirrored and tinted", {4, 4, 4, 4}, {1, 0, 0, 1}, true, {{13, 20}, {86, 20}, {50, 28}},
       {{15, 20}, {84, 20}}},
      {"no border: stretched whole", {}, {1, 1, 1, 1}, false, {{15, 20}, {84, 20}, {50, 11}}, {{19, 20}, {50, 15}}},
  };
  // With 4-pixel sides the left outline covers x 10 to 14, so 13 is black and 15 is face.
  // Stretched whole, the width's scale is 80 / 20 = 4 and the outline covers x 10 to 18, so 15
  // turns black and 19 is face.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DrawItem it = picture("frame.svg", {10, 10, 80, 20}, c.tint);
    it.border = c.border;
    it.flipX = c.flipX;
    draw({it});
    // Samples this close to an edge can catch some blending from scaling, so the tolerance is
    // wide. Black stays black under any tint.
    for (auto [x, y] : c.outline) EXPECT_TRUE(near(at(x, y), 0, 0, 0, 40)) << "outline at " << x << "," << y;
    for (auto [x, y] : c.face)
      EXPECT_TRUE(near(at(x, y), 255, c.tint.g > 0 ? 255 : 0, c.tint.b > 0 ? 255 : 0, 40)) << "face at " << x << "," << y;
    EXPECT_TRUE(near(at(50, 50), 0, 0, 0)) << "nothing outside it";
  }
  EXPECT_TRUE(reports.empty());
}

// Red covers 10 to 60 and green 40 to 90 on both axes, so (50, 50) lies in both and shows
// whichever was drawn last.
TEST_F(Render, ItemsAreDrawnInTheOrderGiven) {
  const DrawItem red = picture("red.svg", {10, 10, 50, 50}), green = picture("green.svg", {40, 40, 50, 50});
  draw({red, green});
  EXPECT_TRUE(near(at(50, 50), 0, 255, 0));
  EXPECT_TRUE(near(at(20, 20), 255, 0, 0));
  draw({green, red});
  EXPECT_TRUE(near(at(50, 50), 255, 0, 0));
  EXPECT_TRUE(near(at(80, 80), 0, 255, 0));
}

TEST_F(Render, OutsideTheViewportAreBlackBarsThatItemsDoNotCross) {
  DrawList list;
  list.viewport = {25, 0, 50, 100};
  list.clearColor = {0, 0, 1, 1};
  renderer->draw(list, {});
  EXPECT_TRUE(near(at(10, 50), 0, 0, 0));
  EXPECT_TRUE(near(at(90, 50), 0, 0, 0));
  EXPECT_TRUE(near(at(50, 50), 0, 0, 255));

  // A picture as wide as the canvas is cut to the viewport. The right edge is exclusive: 25 + 50 =
  // 75 is already bar, and 74 is the last picture column.
  list.items = {picture("white.svg", {0, 0, 100, 100})};
  renderer->draw(list, {});
  EXPECT_TRUE(near(at(10, 50), 0, 0, 0));
  EXPECT_TRUE(near(at(50, 50), 255, 255, 255));
  EXPECT_TRUE(near(at(74, 50), 255, 255, 255));
  EXPECT_TRUE(near(at(75, 50), 0, 0, 0));
}

TEST_F(Render, AdsAreDrawnAboveEverythingIncludingTheBars) {
  DrawList list;
  list.viewport = {25, 0, 50, 100};
  list.items = {picture("red.svg", {0, 0, 100, 100})};
  renderer->draw(list, {{1, "banner", {0, 80, 100, 20}}});
  // One sample lies in the left bar and one over the red picture, so the panel must reach past the
  // viewport and let no red through.
  const Rgba panel = at(3, 90), overGame = at(50, 84);
  EXPECT_TRUE(near(panel, 237, 237, 230, 4));
  EXPECT_TRUE(near(overGame, 237, 237, 230, 4));
  EXPECT_TRUE(near(at(50, 50), 255, 0, 0));
}

TEST_F(Render, AnInterstitialCoversTheScreenAndShowsItsCloseButton) {
  const Rect screen{0, 0, 100, 100};
  // The button's place comes from the layout function, so the sample below follows it if the
  // layout changes.
  const Rect button = interstitialCloseButton(screen, pixelsPerDp(screen));
  // Listed after the banner, as they stack, drawn above it.
  draw({picture("white.svg", screen)}, {{2, "banner", {0, 80, 100, 20}}, {1, "interstitial", screen, button}});
  EXPECT_TRUE(near(at(10, 50), 26, 26, 31));  // the dark cover hides the white picture
  EXPECT_TRUE(near(at(10, 90), 26, 26, 31));  // and the banner
  // The button's border is dark and its face light.
  const Rgba face = at(static_cast<int>(button.x + 4), static_cast<int>(button.y + 4));
  EXPECT_TRUE(near(face, 247, 247, 247, 6));
}

// Three uses of one path, over two draws and as both sprite and fill, must give one report, so a
// failed path has to be remembered between draws.
TEST_F(Render, AMissingPictureDrawsAPlaceholderAndIsReportedOnce) {
  const DrawItem missing = picture("nowhere/gone.svg", {20, 20, 60, 40}, {0, 1, 0, 1});
  draw({missing});
  draw({missing, fill("nowhere/gone.svg", {0, 0, 10, 10}, 0.5f, FillMethod::Horizontal)});
  // Inside, off the diagonals: the tint at half strength over black.
  EXPECT_TRUE(near(at(50, 25), 0, 128, 0));
  // The outline.
  EXPECT_TRUE(near(at(20, 40), 255, 0, 255));
  // The rectangle covers x 20 to 80, so 79 is its last column. The outline stays magenta whatever
  // the tint.
  EXPECT_TRUE(near(at(79, 40), 255, 0, 255));
  EXPECT_TRUE(near(at(50, 20), 255, 0, 255));
  // Outside it nothing was drawn.
  EXPECT_TRUE(near(at(10, 90), 0, 0, 0));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find(assets.path() + "/nowhere/gone.svg"), std::string::npos) << reports[0];
}

// These files exist but cannot be decoded, which must end like a missing file. Both samples lie on
// the left outline of their placeholder, and each path gets its own report.
TEST_F(Render, AnUnreadablePictureIsAPlaceholderToo) {
  assets.write("broken.svg", "this is not a picture");
  assets.write("broken.png", "\x89PNG but not really");
  draw({picture("broken.svg", {0, 0, 50, 50}), picture("broken.png", {50, 50, 50, 50})});
  EXPECT_TRUE(near(at(0, 25), 255, 0, 255));
  EXPECT_TRUE(near(at(50, 75), 255, 0, 255));
  EXPECT_EQ(reports.size(), 2u);
}

// One file is cached once for each raster size. 20 and 80 make two entries, 81 rounds up to 88 and
// makes a third, and the second 80 finds its entry again, so the count stays at 3.
TEST_F(Render, PicturesAreRasterisedPerDrawnSizeAndReleasedWhenUnused) {
  draw({picture("white.svg", {0, 0, 20, 20}), picture("white.svg", {0, 0, 80, 80})});
  EXPECT_EQ(renderer->pictures().size(), 2u);
  draw({picture("white.svg", {0, 0, 81, 81})});  // an 88-pixel raster: a third texture
  draw({picture("white.svg", {0, 0, 80, 80})});
  EXPECT_EQ(renderer->pictures().size(), 3u);
  // Only the 80-pixel raster was used by the last draw, so the other two go.
  renderer->releaseUnused();
  EXPECT_EQ(renderer->pictures().size(), 1u);
  EXPECT_TRUE(near(at(40, 40), 255, 255, 255));
}

// The step is an eighth of the largest power of two not above the size, and at least 1. For 81
// that power is 64, the step 8 and the result 88; for 1000 it is 512, the step 64 and the result
// 1024. Sizes below 1 give 1, and 20000 shows the cap of 8192.
TEST(RasterSize, RoundsUpToAnEighthOfThePowerOfTwoBelow) {
  struct Case {
    float px;
    int raster;
  } cases[] = {{0, 1}, {0.5f, 1}, {1, 1}, {7.2f, 8}, {8, 8}, {17, 18}, {80, 80}, {81, 88}, {100, 104},
               {1000, 1024}, {20000, 8192}};
  for (const auto& c : cases) EXPECT_EQ(rasterSize(c.px), c.raster) << c.px;
}

// Texts need a font; the machine's fontconfig is asked as the game would ask it.
TEST(RenderText, ATextIsDrawnAroundItsAnchorInItsColour) {
  const FontFaces fonts = findJapaneseFonts({});
  if (!fonts.regular || !fonts.regular->coversJapanese) GTEST_SKIP() << "no Japanese font installed";
  SoftwareCanvas canvas(200, 100);
  std::vector<std::string> reports;
  DrawListRenderer renderer(canvas.renderer(), "/nonexistent", fonts, [&](const std::string& l) { reports.push_back(l); });
  DrawItem text;
  text.kind = DrawItem::Kind::Text;
  text.text = "脱出\n脱出";
  // The rectangle has no size and acts as a point: UpperCenter puts the top of the text at y = 20
  // and spreads it evenly about x = 100.
  text.rect = {100, 20, 0, 0};
  text.fontPx = 20;
  text.color = {1, 0, 0, 1};
  text.anchor = TextAnchor::UpperCenter;
  DrawList list;
  list.viewport = {0, 0, 200, 100};
  list.items = {text};
  renderer.draw(list, {});
  // Two lines of two glyphs, about 40 x 40 pixels below (100, 20), centred on x = 100.
  int inside = 0, outside = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      const Rgba p = canvas.pixel(x, y);
      // Pixels under half red are background or faint glyph edges and are not counted.
      if (p.r < 128) continue;
      EXPECT_EQ(p.g, 0);
      const bool in = x >= 78 && x <= 122 && y >= 17 && y <= 62;
      (in ? inside : outside)++;
    }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(renderer.texts().cachedLines(), 1u);  // the two lines are the same picture
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace escape
