// A checkpoint's hashes: what the player sees or keeps changes them, a target's last-bit rounding
// does not.
#include "session/checkpoint.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/memory_store.h"

namespace escape {
namespace {

// Builds the list anew on each call, so a case can change its copy without touching the next one.
// It holds one sprite and one text, so both kinds of item go into the hash.
DrawList aFrame() {
  DrawList list;
  list.viewport = {0, 0, 720, 1280};
  DrawItem sprite;
  sprite.picture = "sprites/door.svg";
  sprite.rect = {100, 200, 300, 400};
  DrawItem text;
  text.kind = DrawItem::Kind::Text;
  text.text = "ステージ 1";
  text.rect = {360, 50, 0, 0};
  text.fontPx = 40;
  list.items = {sprite, text};
  return list;
}

// A case changes a fresh frame and compares its hash with the untouched one. The first three must
// leave it the same: a position off by 0.005 pixel or a width one float step larger is rounding,
// while a whole pixel is a visible move.
TEST(Checkpoint, TheDrawListsHashSeesWhatIsDrawnButNotRounding) {
  const std::uint64_t base = drawListHash(aFrame());
  struct Case {
    const char* what;
    std::function<void(DrawList&)> change;
    bool differs;
  };
  const Case cases[] = {
      {"nothing", [](DrawList&) {}, false},
      {"a 200th of a pixel", [](DrawList& l) { l.items[0].rect.x += 0.005f; }, false},
      {"the last bit of a size", [](DrawList& l) { l.items[0].rect.w = std::nextafter(l.items[0].rect.w, 1e9f); }, false},
      {"a pixel", [](DrawList& l) { l.items[0].rect.x += 1; }, true},
      {"the picture", [](DrawList& l) { l.items[0].picture = "sprites/door_open.svg"; }, true},
      {"the text", [](DrawList& l) { l.items[1].text = "ステージ 2"; }, true},
      {"a tint", [](DrawList& l) { l.items[0].color = {0.75f, 0.75f, 0.75f, 1}; }, true},
      {"a mirror", [](DrawList& l) { l.items[0].flipX = true; }, true},
      {"the order", [](DrawList& l) { std::swap(l.items[0], l.items[1]); }, true},
      {"an item fewer", [](DrawList& l) { l.items.pop_back(); }, true},
      {"the bars", [](DrawList& l) { l.viewport.y = 20; }, true},
  };
  for (const Case& c : cases) {
    DrawList l = aFrame();
    c.change(l);
    EXPECT_EQ(drawListHash(l) != base, c.differs) << c.what;
  }
}

// The order in which keys are given does not count, but a value's type does: 1 and 1.0f under the
// same key give different hashes. A changed value, an added key and a missing key must show as
// well.
TEST(Checkpoint, TheProgressRecordsHashSeesEveryKeyAndItsKind) {
  const MemoryStore base({{"check", 1}, {"data_volume", 1.0f}});
  const std::uint64_t h = progressHash(base);
  EXPECT_EQ(progressHash(MemoryStore({{"data_volume", 1.0f}, {"check", 1}})), h);
  EXPECT_NE(progressHash(MemoryStore({{"check", 1}, {"data_volume", 1}})), h);  // an int, not a float
  EXPECT_NE(progressHash(MemoryStore({{"check", 1}, {"data_volume", 0.0f}})), h);
  EXPECT_NE(progressHash(MemoryStore({{"check", 1}, {"data_volume", 1.0f}, {"data_open[1]", 1}})), h);
  EXPECT_NE(progressHash(MemoryStore({{"check", 1}})), h);
}

// The values are the frame, the main state, the sub-state, the progress hash and the draw list
// hash. States are reported with both numbers, hashes only as differing, since their values would
// tell a reader nothing. Equal checkpoints give an empty string.
TEST(Checkpoint, ADifferenceIsSaidInWords) {
  const Checkpoint recorded{120, 3000, 0, 1, 2};
  EXPECT_EQ(checkpointDifference(recorded, recorded), "");
  EXPECT_EQ(checkpointDifference({120, 4000, 2, 9, 2}, recorded),
            "main state 4000, recorded 3000; sub-state 2, recorded 0; the progress record differs");
  EXPECT_EQ(checkpointDifference({120, 3000, 0, 1, 3}, recorded), "the draw list differs");
}

}  // namespace
}  // namespace escape
