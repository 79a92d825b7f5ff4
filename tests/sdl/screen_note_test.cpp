// The backend's note: how it fades in and out, and where it is drawn.
#include "sdl/screen_note.h"

#include <gtest/gtest.h>

#include "sdl/software_canvas.h"

namespace escape {
namespace {

// Shown at 10, the note fades in over a quarter of a second, so 10.125 gives 0.5. It starts to
// fade at 12.75 and is gone at 13. At zero opacity the text is empty too.
TEST(ScreenNote, FadesInStaysAndFadesOut) {
  ScreenNote note;
  EXPECT_EQ(note.at(5), NoteOnScreen{}) << "nothing before the first show";
  note.show("画像を保存しました", 10);
  struct Case {
    double at;
    float opacity;
  } cases[] = {
      {9.9, 0}, {10, 0}, {10.125, 0.5f}, {10.25, 1}, {11.5, 1}, {12.75, 1}, {12.875, 0.5f}, {13.0, 0}, {20, 0},
  };
  for (const auto& c : cases) {
    const NoteOnScreen n = note.at(c.at);
    EXPECT_FLOAT_EQ(n.opacity, c.opacity) << c.at;
    EXPECT_EQ(n.text, c.opacity > 0 ? "画像を保存しました" : "") << c.at;
  }
}

// The whole note is compared, so the two opacities have to be exactly equal, not just close.
TEST(ScreenNote, OpacityComesInSteps) {
  ScreenNote note;
  note.show("x", 0);
  EXPECT_EQ(note.at(0.1), note.at(0.101)) << "frames this close draw the same note";
}

// The first note is at full opacity when the second comes, so the second starts at 1, and its time
// on screen counts from 2.
TEST(ScreenNote, ANewNoteReplacesOneStillUpWithoutFadingInAgain) {
  ScreenNote note;
  note.show("一つ目", 0);
  note.show("二つ目", 2);
  EXPECT_EQ(note.at(2), (NoteOnScreen{"二つ目", 1}));
  EXPECT_FLOAT_EQ(note.at(2 + ScreenNote::kShownSeconds - 0.01).opacity, 1);
  EXPECT_FLOAT_EQ(note.at(2 + ScreenNote::kShownSeconds + ScreenNote::kFadeSeconds).opacity, 0);
  note.show("三つ目", 100);
  EXPECT_FLOAT_EQ(note.at(100).opacity, 0) << "after it is gone a note fades in";
}

TEST(ScreenNote, IsADarkPanelLowInTheViewport) {
  SoftwareCanvas canvas(100, 200);
  // Without fonts the test rests on the panel alone.
  TextPainter texts(canvas.renderer(), FontFaces{}, nullptr);
  SDL_SetRenderDrawColor(canvas.renderer(), 255, 255, 255, 255);
  SDL_RenderClear(canvas.renderer());
  drawNote(canvas.renderer(), texts, {"note", 1}, {0, 0, 100, 200});
  EXPECT_LT(canvas.pixel(50, 170).r, 40) << "the panel above the bottom eighth";
  EXPECT_EQ(canvas.pixel(50, 190).r, 255) << "clear of the banner's place";
  EXPECT_EQ(canvas.pixel(50, 100).r, 255) << "only the lower part";
  drawNote(canvas.renderer(), texts, {"", 0}, {0, 0, 100, 200});
}

TEST(ScreenNote, StandsClearOfWhatAPlayerPresses) {
  const Rect view{0, 0, 100, 200};
  const Rect usual = placeNote("one\ntwo", view, {});
  EXPECT_FLOAT_EQ(usual.y + usual.h, 176) << "above the bottom eighth, where the banner stands";
  EXPECT_FLOAT_EQ(usual.w, 90);
  // Heights are worked out from the usual place, so they hold whatever height the text gets. An
  // obstacle starting at usual.y + 2 has to meet the note's bottom, so its top goes to usual.y + 2
  // - usual.h.
  struct Case {
    const char* what;
    std::vector<Rect> avoid;
    float y;  // where the note's top comes to stand
  } cases[] = {
      {"beside it", {{0, 0, 100, 40}}, usual.y},
      {"on it: the nearest height clear of it, above", {{0, usual.y + 2, 100, usual.h}}, usual.y - usual.h + 2},
      {"on it and above it: below", {{0, 0, 100, usual.y + usual.h - 2}}, usual.y + usual.h - 2},
      {"everywhere but the top", {{0, usual.h + 1, 100, 199 - usual.h}}, 0},
      {"everywhere but a gap too small for it: over the gap", {{0, 0, 100, 100}, {0, 110, 100, 90}}, 98},
  };
  // Even where no clear place exists, the note must keep its height and stay inside the view.
  for (const auto& c : cases) {
    const Rect box = placeNote("one\ntwo", view, c.avoid);
    EXPECT_NEAR(box.y, c.y, 2.0f) << c.what;
    EXPECT_FLOAT_EQ(box.h, usual.h) << c.what;
    EXPECT_GE(box.y, 0) << c.what;
    EXPECT_LE(box.y + box.h, 200) << c.what;
  }
}

}  // namespace
}  // namespace escape
