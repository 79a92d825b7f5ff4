// The desktop's note (what a share did) on the real game's screens: wherever it stands it covers
// no button a player may press there, nor an ad, on windows of several shapes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game_world.h"
#include "platform/game_object.h"
#include "sdl/screen_note.h"

namespace escape::testing {
namespace {

bool overlaps(Rect a, Rect b) {
  return std::min(a.x + a.w, b.x + b.w) > std::max(a.x, b.x) && std::min(a.y + a.h, b.y + b.h) > std::max(a.y, b.y);
}

// The note of a share that saved its picture: three lines.
const std::string kNote = "共有する文をコピーしました\n画像を保存しました\nescape-share-20261203-090507.png";

struct Shape {
  int width, height;
};

class NoteOnScreens : public ::testing::TestWithParam<Shape> {};

TEST_P(NoteOnScreens, CoversNoButtonOfTheTitleTheStageSelectOrThePlayScreen) {
  const Shape shape = GetParam();
  GameWorld g{{.standInControllers = false, .screenWidth = shape.width, .screenHeight = shape.height}};
  g.http.respond("http://127.0.0.1:8642/Nokari/php/dataJson.txt", shippedDocument());
  auto settle = [&](int state) {
    auto& s = g.hubState();
    for (int i = 0; i < 600 && !(s.main_state == state && s.change_state == 0); ++i) g.frame();
    g.frames(40);
    return s.main_state == state;
  };
  auto check = [&](const char* screen) {
    const Rect viewport = g.world->drawList().viewport;
    const std::vector<Rect> pressable = pressableBoxes(*g.world, g.ads.onScreen());
    ASSERT_GT(pressable.size(), 2u) << screen;
    const Rect box = placeNote(kNote, viewport, pressable);
    EXPECT_GE(box.y, viewport.y) << screen;
    EXPECT_LE(box.y + box.h, viewport.y + viewport.h) << screen;
    for (const Rect& r : pressable)
      EXPECT_FALSE(overlaps(box, r)) << screen << ": the note at y " << box.y << " to " << box.y + box.h
                                     << " covers the button at y " << r.y << " to " << r.y + r.h;
  };
  ASSERT_TRUE(settle(2000));
  check("title");
  // Where a note stands when it heeds nothing, the title's buttons are (the privacy policy's).
  bool usualCovers = false;
  for (const Rect& r : pressableBoxes(*g.world, g.ads.onScreen()))
    usualCovers = usualCovers || overlaps(placeNote(kNote, g.world->drawList().viewport, {}), r);
  EXPECT_TRUE(usualCovers) << "the title's buttons have moved: the note's usual place no longer needs avoiding";
  g.tap(*g.world->find("prefabIntroBase")->find("anim/base/INPUT_BUTTON_START"));
  ASSERT_TRUE(settle(3000));
  check("stage select");
  g.tap(*g.world->find("prefabStageBase")->find("anim/base/cell_base/INPUT_BUTTON_CELL_0"));
  ASSERT_TRUE(settle(4000));
  check("play");
}

INSTANTIATE_TEST_SUITE_P(Windows, NoteOnScreens,
                         ::testing::Values(Shape{720, 1280}, Shape{450, 800}, Shape{1280, 800}, Shape{600, 1400}),
                         [](const auto& p) { return std::to_string(p.param.width) + "x" + std::to_string(p.param.height); });

}  // namespace
}  // namespace escape::testing
