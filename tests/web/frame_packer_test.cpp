/*
 * Packs draw lists with FramePacker and checks the resulting array of 32-bit words, which holds a
 * header, the strings that are new, fixed-size items and then ad boxes. Reader walks that array:
 * its cursor starts after the header, and strings() moves it to the first item. The tests share a
 * fixture that gives each of them its own packer, because the packer remembers between calls which
 * strings it has sent and what the last frame was.
 */
#include "web/frame_packer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace escape {
namespace {

// Reads a packet the way canvas.js does.
struct Reader {
  const std::vector<std::uint32_t>& w;
  std::size_t at = FramePacker::kHeaderWords;

  float f(std::size_t i) const {
    // Floats travel as their raw bits in a word, so they are copied out bytewise; a numeric
    // conversion of the word would give another value.
    float v;
    std::memcpy(&v, &w[i], sizeof v);
    return v;
  }
  // The new strings of the packet, by number.
  std::vector<std::pair<std::uint32_t, std::string>> strings() {
    std::vector<std::pair<std::uint32_t, std::string>> out;
    for (std::uint32_t i = 0; i < w[1]; ++i) {
      // A string is its number, its length in bytes and its bytes padded to whole words. The 13
      // bytes of "ui/button.svg" take (13 + 3) / 4 = 4 words, so the cursor moves on by 6.
      std::uint32_t number = w[at], length = w[at + 1];
      std::string s(length, '\0');
      std::memcpy(s.data(), &w[at + 2], length);
      out.emplace_back(number, s);
      at += 2 + (length + 3) / 4;
    }
    return out;
  }
};

DrawItem sprite(std::string picture, Rect r) {
  DrawItem it;
  it.kind = DrawItem::Kind::Sprite;
  it.picture = std::move(picture);
  it.rect = r;
  return it;
}

// The position is a point, so the rectangle has no size. The style values differ from one another,
// so that a field packed into the wrong word shows.
DrawItem text(std::string s, Vec2 at) {
  DrawItem it;
  it.kind = DrawItem::Kind::Text;
  it.text = std::move(s);
  it.rect = {at.x, at.y, 0, 0};
  it.fontPx = 40;
  it.lineSpacing = 1.5f;
  it.bold = true;
  it.anchor = TextAnchor::LowerRight;
  it.alignment = TextAlignment::Right;
  it.color = {0.5f, 0.25f, 0, 0.75f};
  it.wrapPx = 300;
  return it;
}

class FramePackerTest : public ::testing::Test {
 protected:
  ScreenLayout layout = fitScreen(390, 844, 3);  // a 720 x 1558 canvas, the game 139 pixels down
  FramePacker packer;
};

TEST_F(FramePackerTest, PacksHeaderStringsItemsAndAdsInCanvasPixels) {
  DrawList list;
  list.clearColor = {0.1f, 0.2f, 0.3f, 1};
  list.viewport = {0, 0, 720, 1280};
  list.items.push_back(sprite("ui/button.svg", {10, 20, 100, 50}));
  list.items.back().border = {32, 30, 28, 36};
  list.items.push_back(text("スタート\n二行目", {585, 1000}));
  DrawItem fill = sprite("ui/bar_fill.svg", {0, 0, 200, 20});
  fill.kind = DrawItem::Kind::Fill;
  fill.fill = 0.25f;
  fill.fillMethod = FillMethod::Vertical;
  fill.flipX = true;
  list.items.push_back(fill);
  std::vector<AdBox> ads = {{AdBox::Kind::Interstitial, {0, 0, 720, 1280}}, {AdBox::Kind::CloseButton, {600, 24, 96, 96}}};

  ASSERT_TRUE(packer.pack(list, ads, layout));
  const auto& w = packer.packet();
  Reader r{w};
  EXPECT_EQ(w[0], 3u);  // items
  EXPECT_EQ(w[1], 3u);  // new strings
  EXPECT_EQ(w[2], 0u);  // flags
  EXPECT_EQ(w[3], 2u);  // ad boxes
  EXPECT_EQ(w[4], 720u);
  EXPECT_EQ(w[5], 1558u);
  EXPECT_FLOAT_EQ(r.f(6), 0.1f);
  EXPECT_FLOAT_EQ(r.f(11), 139);  // the viewport, moved down by the bar
  EXPECT_FLOAT_EQ(r.f(15), 139);  // the game rectangle
  EXPECT_FLOAT_EQ(r.f(17), 1280);

  // This has to run before the item offsets below are worked out, since it moves r.at past the
  // strings, and it can run only once per Reader.
  auto strings = r.strings();
  ASSERT_EQ(strings.size(), 3u);
  EXPECT_EQ(strings[0].second, "ui/button.svg");
  EXPECT_EQ(strings[1].second, "スタート\n二行目");
  EXPECT_EQ(strings[2].second, "ui/bar_fill.svg");

  const std::size_t a = r.at, b = a + FramePacker::kItemWords, c = b + FramePacker::kItemWords;
  EXPECT_EQ(w[a], 0u);
  EXPECT_EQ(w[a + 1], strings[0].first);
  EXPECT_FLOAT_EQ(r.f(a + 2), 10);
  // Item positions are packed in canvas pixels: the bar of 139 is added to y, while the size stays
  // as it was because the game is drawn here at scale 1.
  EXPECT_FLOAT_EQ(r.f(a + 3), 20 + 139);
  EXPECT_FLOAT_EQ(r.f(a + 4), 100);
  EXPECT_FLOAT_EQ(r.f(a + 5), 50);
  EXPECT_FLOAT_EQ(r.f(a + 14), 32);  // the border: left, top, right, bottom
  EXPECT_FLOAT_EQ(r.f(a + 15), 30);
  EXPECT_FLOAT_EQ(r.f(a + 16), 28);
  EXPECT_FLOAT_EQ(r.f(a + 17), 36);

  EXPECT_EQ(w[b], 1u);
  EXPECT_EQ(w[b + 1], strings[1].first);
  EXPECT_FLOAT_EQ(r.f(b + 6), 0.5f);
  EXPECT_FLOAT_EQ(r.f(b + 9), 0.75f);
  // One word holds the style: single flags in the low four bits, the anchor from bit 4 and the
  // alignment from bit 8. Here that is 4 + 128 + 512 = 644.
  EXPECT_EQ(w[b + 10], 4u | (8u << 4) | (2u << 8));  // bold, lower right, right-aligned
  EXPECT_FLOAT_EQ(r.f(b + 12), 40);
  EXPECT_FLOAT_EQ(r.f(b + 13), 1.5f);
  EXPECT_FLOAT_EQ(r.f(b + 18), 300) << "the wrap width";

  EXPECT_EQ(w[c], 2u);
  // The same word for a fill: 1 for the flip and 8 for the vertical method share the low bits,
  // then anchor 4 and alignment 1, which this item left at their defaults.
  EXPECT_EQ(w[c + 10], 1u | 8u | (4u << 4) | (1u << 8));  // flipped, vertical, default middle centre
  EXPECT_FLOAT_EQ(r.f(c + 11), 0.25f);
  EXPECT_FLOAT_EQ(r.f(c + 14), 0) << "no border";
  EXPECT_FLOAT_EQ(r.f(c + 18), 0) << "no wrap";

  const std::size_t ad = c + FramePacker::kItemWords;
  // The exact size shows that nothing follows the two ad boxes, and keeps the reads below inside
  // the packet.
  ASSERT_EQ(w.size(), ad + 2 * FramePacker::kAdWords);
  EXPECT_EQ(w[ad], 2u);
  EXPECT_EQ(w[ad + FramePacker::kAdWords], 3u);
  EXPECT_FLOAT_EQ(r.f(ad + FramePacker::kAdWords + 2), 24 + 139);
}

TEST_F(FramePackerTest, SendsEachStringOnceAndSkipsAFrameThatDidNotChange) {
  DrawList list;
  list.items.push_back(sprite("a.svg", {0, 0, 10, 10}));
  list.items.push_back(sprite("a.svg", {20, 0, 10, 10}));
  ASSERT_TRUE(packer.pack(list, {}, layout));
  EXPECT_EQ(packer.packet()[1], 1u) << "one string for two uses";
  EXPECT_FALSE(packer.pack(list, {}, layout)) << "the same frame again";

  // Only a position changes, so the frame must be sent again but its picture goes by the number
  // already known.
  list.items[1].rect.x = 21;
  ASSERT_TRUE(packer.pack(list, {}, layout));
  EXPECT_EQ(packer.packet()[1], 0u) << "the string is known already";

  EXPECT_TRUE(packer.pack(list, {{AdBox::Kind::Banner, {0, 0, 5, 5}}}, layout)) << "an ad appearing is a change";
  EXPECT_TRUE(packer.pack(list, {{AdBox::Kind::Banner, {0, 0, 5, 5}}}, fitScreen(400, 844, 3))) << "so is a resize";
}

TEST_F(FramePackerTest, ForgetsItsStringsPastTheLimitAndSaysSo) {
  DrawList list;
  list.items.push_back(text("", {0, 0}));
  // The bound is inclusive, so the loop packs kMaxStrings + 1 different texts without a reset; the
  // next new one sets it off.
  for (std::size_t i = 0; i <= FramePacker::kMaxStrings; ++i) {
    list.items[0].text = "count " + std::to_string(i);
    packer.pack(list, {}, layout);
    ASSERT_EQ(packer.packet()[2], 0u) << i;
  }
  list.items[0].text = "one more";
  ASSERT_TRUE(packer.pack(list, {}, layout));
  EXPECT_EQ(packer.packet()[2], 1u) << "the page is told to forget its strings";
  EXPECT_EQ(packer.packet()[1], 1u);
  EXPECT_EQ(packer.stringCount(), 1u);
  Reader r{packer.packet()};
  // Numbering starts again at 0 after the reset, so the page must drop its old strings before it
  // reads the new ones.
  EXPECT_EQ(r.strings()[0], (std::pair<std::uint32_t, std::string>{0, "one more"}));
}

}  // namespace
}  // namespace escape
