// Where the nine pieces of a picture drawn nine-slice go.
#include "platform/nine_slice.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace escape {
namespace {

// The piece whose output covers pixel (x, y), or nullptr.
const SlicePiece* pieceAt(const std::vector<SlicePiece>& pieces, int x, int y) {
  // The left and top edges count as inside and the right and bottom edges do not, so of two pieces
  // that touch only one claims a pixel on their border.
  auto it = std::find_if(pieces.begin(), pieces.end(), [&](const SlicePiece& p) {
    return x >= p.dst.x && x < p.dst.x + p.dst.w && y >= p.dst.y && y < p.dst.y + p.dst.h;
  });
  // Points into the vector passed in, and is valid only as long as that vector is.
  return it == pieces.end() ? nullptr : &*it;
}

TEST(NineSlice, CornersKeepTheSmallerScaleEdgesStretchAlongTheirLength) {
  // A 256 x 104 button with 32-unit corners drawn 400 x 104: the height's scale (1) wins, so the
  // corners stay 32 pixels; only the middle column grows.
  const auto pieces = nineSlice({10, 20, 400, 104}, {256, 104}, {32, 32, 32, 32}, {256, 104}, false, false);
  // Pieces come row by row from the top left, so 0 to 2 are the top row, 4 is the middle and 8 the
  // bottom right. The width's scale is 400 / 256, about 1.56; the smaller scale of 1 leaves 400 -
  // 2 * 32 = 336 pixels for the middle column.
  ASSERT_EQ(pieces.size(), 9u);
  EXPECT_EQ(pieces[0], (SlicePiece{{0, 0, 32, 32}, {10, 20, 32, 32}})) << "top left";
  EXPECT_EQ(pieces[1], (SlicePiece{{32, 0, 192, 32}, {42, 20, 336, 32}})) << "top edge";
  EXPECT_EQ(pieces[2], (SlicePiece{{224, 0, 32, 32}, {378, 20, 32, 32}})) << "top right";
  EXPECT_EQ(pieces[4], (SlicePiece{{32, 32, 192, 40}, {42, 52, 336, 40}})) << "middle";
  EXPECT_EQ(pieces[8], (SlicePiece{{224, 72, 32, 32}, {378, 92, 32, 32}})) << "bottom right";
}

TEST(NineSlice, ScalesAndBorderSizes) {
  struct Case {
    const char* what;
    Rect dst;
    Vec2 natural;
    SliceBorder border;
    Vec2 raster;
    // Source rectangles count raster pixels and drawn ones count screen pixels. "edges of their
    // own sizes" is drawn at scale 5, so borders of 1, 2, 3 and 4 become 5, 10, 15 and 20, and the
    // last corner starts at 100 - 15 = 85 and 50 - 20 = 30.
    PixelRect topLeftSrc, topLeftDst, bottomRightDst;
  } cases[] = {
      {"drawn twice as tall and three times as wide: corners at twice", {0, 0, 60, 40}, {20, 20}, {5, 5, 5, 5},
       {40, 40}, {0, 0, 10, 10}, {0, 0, 10, 10}, {50, 30, 10, 10}},
      {"a raster larger than the drawn size: the source counts raster pixels", {0, 0, 40, 20}, {20, 10}, {4, 4, 4, 4},
       {40, 20}, {0, 0, 8, 8}, {0, 0, 8, 8}, {32, 12, 8, 8}},
      {"edges of their own sizes", {0, 0, 100, 50}, {20, 10}, {1, 2, 3, 4}, {100, 50}, {0, 0, 5, 10},
       {0, 0, 5, 10}, {85, 30, 15, 20}},
      {"a border wider than the picture shrinks in proportion", {0, 0, 20, 20}, {10, 10}, {15, 5, 5, 5}, {20, 20},
       {0, 0, 15, 10}, {0, 0, 15, 10}, {15, 10, 5, 10}},
      {"drawn smaller than the picture: the corners shrink with it", {0, 0, 10, 100}, {20, 20}, {8, 8, 8, 8},
       {10, 10}, {0, 0, 4, 4}, {0, 0, 4, 4}, {6, 96, 4, 4}},
      {"fractional positions snap to whole pixels", {0.4f, 0.6f, 40, 20}, {20, 10}, {5, 5, 5, 5}, {40, 20},
       {0, 0, 10, 10}, {0, 1, 10, 10}, {30, 11, 10, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // In the case with the too wide border, 15 + 5 units at scale 2 ask for 40 pixels where 20 are
    // drawn, so the two columns are halved to 15 and 5. The rows fit and keep their 10 pixels
    // each.
    const auto pieces = nineSlice(c.dst, c.natural, c.border, c.raster, false, false);
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces.front().src, c.topLeftSrc);
    EXPECT_EQ(pieces.front().dst, c.topLeftDst);
    EXPECT_EQ(pieces.back().dst, c.bottomRightDst);
  }
}

TEST(NineSlice, PiecesTileTheDrawnRectangleWithoutGapsOrOverlaps) {
  // Edges are rounded, not sizes: left 3.3 to 3, right 94.9 to 95, top 7.7 to 8 and bottom 44.9 to
  // 45.
  const Rect dst{3.3f, 7.7f, 91.6f, 37.2f};
  const auto pieces = nineSlice(dst, {256, 104}, {32, 30, 34, 36}, {288, 120}, false, false);
  int covered = 0;
  for (const auto& p : pieces) covered += p.dst.w * p.dst.h;
  // The area alone could hide a gap behind an overlap. Together with the loop below, which finds a
  // piece for every pixel, an equal sum leaves no room for either.
  EXPECT_EQ(covered, (95 - 3) * (45 - 8)) << "the pieces cover the rounded rectangle once";
  for (int y = 8; y < 45; ++y)
    for (int x = 3; x < 95; ++x) ASSERT_NE(pieceAt(pieces, x, y), nullptr) << x << "," << y;
}

TEST(NineSlice, MirroringMovesEachPieceToItsMirrorImage) {
  const Rect dst{0, 0, 100, 50};
  const SliceBorder border{10, 5, 20, 5};  // left corner 10 units, right 20: they swap sides
  // Drawn at twice its natural size, so the left corner is 20 pixels wide, the right one 40, and
  // both are 10 high.
  const auto plain = nineSlice(dst, {50, 25}, border, {50, 25}, false, false);
  const auto mirrored = nineSlice(dst, {50, 25}, border, {50, 25}, true, false);
  ASSERT_EQ(mirrored.size(), plain.size());
  EXPECT_EQ(mirrored[0].src, plain[0].src) << "the same part of the picture";
  // The index follows the part of the picture and not its place on screen: piece 0 is still the
  // picture's top left, now at 100 - 20 = 80.
  EXPECT_EQ(mirrored[0].dst, (PixelRect{80, 0, 20, 10})) << "the left corner at the right";
  EXPECT_EQ(mirrored[2].dst, (PixelRect{0, 0, 40, 10})) << "the right corner at the left";
  const auto upsideDown = nineSlice(dst, {50, 25}, border, {50, 25}, false, true);
  EXPECT_EQ(upsideDown[0].dst, (PixelRect{0, 40, 20, 10})) << "the top corner at the bottom";
}

TEST(NineSlice, NothingToDrawGivesNoPieces) {
  struct Case {
    const char* what;
    Rect dst;
    // The natural size is what the drawn size is divided by to get the scale, so a width of 0 has
    // no usable scale and must give an empty result.
    Vec2 natural, raster;
  } cases[] = {
      {"no width", {0, 0, 0, 10}, {10, 10}, {10, 10}},
      {"no raster", {0, 0, 10, 10}, {10, 10}, {0, 0}},
      {"a picture of no size", {0, 0, 10, 10}, {0, 10}, {10, 10}},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(nineSlice(c.dst, c.natural, {2, 2, 2, 2}, c.raster, false, false).empty()) << c.what;
}

}  // namespace
}  // namespace escape
