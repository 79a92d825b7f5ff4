/*
 * Checks how layoutLines turns an anchor point, the widths of the lines, a line height and a
 * spacing into one box per line. The anchor places the block as a whole, and the alignment then
 * shifts a line inside the block's width, so the two are tried in mixed pairs.
 */
#include "sdl/text_layout.h"

#include <gtest/gtest.h>

namespace escape {
namespace {

// Two lines, 100 and 60 pixels wide, 20 pixels tall, 30 apart (line spacing 1.5): the block
// is 100 x 50. The anchor point is (200, 300).
TEST(TextLayout, AnchorPlacesTheBlockAndAlignmentEachLine) {
  // For MiddleCenter with Center the block starts at 200 - 100 / 2 = 150 and 300 - 50 / 2 = 275.
  // The second line is 30 lower, at 305, and is moved in by (100 - 60) / 2 = 20, to 170.
  const std::vector<float> widths{100, 60};
  struct Case {
    TextAnchor anchor;
    TextAlignment alignment;
    Rect first, second;
  } cases[] = {
      {TextAnchor::UpperLeft, TextAlignment::Left, {200, 300, 100, 20}, {200, 330, 60, 20}},
      {TextAnchor::UpperLeft, TextAlignment::Right, {200, 300, 100, 20}, {240, 330, 60, 20}},
      {TextAnchor::UpperCenter, TextAlignment::Center, {150, 300, 100, 20}, {170, 330, 60, 20}},
      {TextAnchor::UpperRight, TextAlignment::Left, {100, 300, 100, 20}, {100, 330, 60, 20}},
      {TextAnchor::MiddleLeft, TextAlignment::Left, {200, 275, 100, 20}, {200, 305, 60, 20}},
      {TextAnchor::MiddleCenter, TextAlignment::Center, {150, 275, 100, 20}, {170, 305, 60, 20}},
      {TextAnchor::MiddleRight, TextAlignment::Right, {100, 275, 100, 20}, {140, 305, 60, 20}},
      {TextAnchor::LowerLeft, TextAlignment::Center, {200, 250, 100, 20}, {220, 280, 60, 20}},
      {TextAnchor::LowerCenter, TextAlignment::Left, {150, 250, 100, 20}, {150, 280, 60, 20}},
      {TextAnchor::LowerRight, TextAlignment::Right, {100, 250, 100, 20}, {140, 280, 60, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "anchor " << static_cast<int>(c.anchor) << ", alignment "
                                    << static_cast<int>(c.alignment));
    auto boxes = layoutLines({200, 300}, widths, 20, 1.5f, c.anchor, c.alignment);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], c.first);
    EXPECT_EQ(boxes[1], c.second);
  }
}

// Spacing counts between lines only: with one line the factor 3 changes nothing and the block is
// 40 x 10, so it starts at 50 - 20 = 30 and 50 - 5 = 45.
TEST(TextLayout, OneLineIsCentredOnItsAnchorAndNoLinesGiveNoBoxes) {
  EXPECT_EQ(layoutLines({50, 50}, {40}, 10, 3, TextAnchor::MiddleCenter, TextAlignment::Center),
            (std::vector<Rect>{{30, 45, 40, 10}}));
  EXPECT_TRUE(layoutLines({0, 0}, {}, 10, 1, TextAnchor::UpperLeft, TextAlignment::Left).empty());
}

}  // namespace
}  // namespace escape
