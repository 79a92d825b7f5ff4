// The orthographic camera: screen pixels (origin top left) to world units and back, at the
// 720 x 1280 reference with orthographic size 8 (80 px a unit), and through a letterboxed viewport.
#include <gtest/gtest.h>

#include <string>

#include "platform/camera.h"
#include "platform/game_object.h"
#include "test_world.h"

namespace escape {
namespace {

// Checks the camera's pixel and world mapping against hand-worked points, each paired as a screen
// position and the world position it must equal. The tests place a camera in a fresh TestWorld,
// then hand their points to expectMapping, which runs both directions. Three setups are covered: a
// camera at the origin, a moved one, and viewports that leave bars at the screen's edges.
struct Case {
  std::string name;
  Vec2 screen;
  Vec2 world;
};

// Checks screen -> world -> screen for each case through cam.
void expectMapping(const Camera& cam, const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    Vec3 w = cam.screenToWorld({c.screen.x, c.screen.y, 0});
    EXPECT_NEAR(w.x, c.world.x, 1e-4) << c.name;
    EXPECT_NEAR(w.y, c.world.y, 1e-4) << c.name;
    // Starts from the expected world point, not from w, so an error in one direction cannot cancel
    // the same error in the other.
    Vec2 s = cam.worldToScreen({c.world.x, c.world.y, 0});
    EXPECT_NEAR(s.x, c.screen.x, 1e-3) << c.name;
    EXPECT_NEAR(s.y, c.screen.y, 1e-3) << c.name;
  }
}

TEST(CameraTest, AtTheReferenceSizeOneUnitIsEightyPixels) {
  TestWorld t;
  GameObject& o = t.world.createObject("Main Camera");
  o.setLocalPosition({0, 0, -10});
  Camera& cam = o.add<Camera>();
  EXPECT_EQ(t.world.mainCamera(), &cam);
  // Holds before a frame has run: the rectangle comes from the screen size and viewport, not from
  // drawing.
  EXPECT_EQ(cam.pixelRect(), (Rect{0, 0, 720, 1280}));
  EXPECT_FLOAT_EQ(cam.pixelsPerUnit(), 80);
  EXPECT_FLOAT_EQ(cam.halfWidth(), 4.5f);
  expectMapping(cam, {
                         {"centre", {360, 640}, {0, 0}},
                         {"top left", {0, 0}, {-4.5f, 8}},
                         {"bottom right", {720, 1280}, {4.5f, -8}},
                         {"one unit right and up", {440, 560}, {1, 1}},
                         {"y grows down the screen", {360, 1200}, {0, -7}},
                     });
}

TEST(CameraTest, AMovedCameraShiftsTheWorldItShows) {
  TestWorld t;
  GameObject& o = t.world.createObject("Main Camera");
  o.setLocalPosition({9, -2, -10});  // the room's second page
  Camera& cam = o.add<Camera>();
  // The camera's position is simply added: the top left is 4.5 units left of and 8 above the
  // centre, so (9 - 4.5, -2 + 8) = (4.5, 6).
  expectMapping(cam, {{"centre", {360, 640}, {9, -2}}, {"top left", {0, 0}, {4.5f, 6}}});
}

TEST(CameraTest, ALetterboxedViewportKeepsEightyPixelsAUnitInsideTheBars) {
  struct Box {
    std::string name;
    int width, height;
    Rect viewport;  // fractions, origin bottom left
    Rect pixels;    // top-left origin
    std::vector<Case> cases;
  };
  // Points inside a bar still map, by carrying on past the view's edge: x = 40 is 80 px left of
  // the view's edge at 120, so one unit beyond -4.5, giving -5.5.
  const std::vector<Box> boxes = {
      {"taller screen, bars above and below",
       720, 1440, {0, 80.0f / 1440, 1, 1280.0f / 1440}, {0, 80, 720, 1280},
       {{"top of the view", {360, 80}, {0, 8}},
        {"top left of the view", {0, 80}, {-4.5f, 8}},
        {"bottom of the view", {360, 1360}, {0, -8}},
        {"in the upper bar", {360, 0}, {0, 9}}}},
      {"wider screen, bars left and right",
       960, 1280, {0.125f, 0, 0.75f, 1}, {120, 0, 720, 1280},
       {{"top left of the view", {120, 0}, {-4.5f, 8}},
        {"centre", {480, 640}, {0, 0}},
        {"in the left bar", {40, 640}, {-5.5f, 0}}}},
  };
  for (const auto& b : boxes) {
    TestWorld t("", b.width, b.height);
    Camera& cam = t.world.createObject("Main Camera").add<Camera>();
    cam.viewport = b.viewport;
    Rect r = cam.pixelRect();
    EXPECT_NEAR(r.x, b.pixels.x, 1e-3) << b.name;
    EXPECT_NEAR(r.y, b.pixels.y, 1e-3) << b.name;
    EXPECT_NEAR(r.w, b.pixels.w, 1e-3) << b.name;
    EXPECT_NEAR(r.h, b.pixels.h, 1e-3) << b.name;
    EXPECT_NEAR(cam.pixelsPerUnit(), 80, 1e-3) << b.name;
    expectMapping(cam, b.cases);
    // The draw list is filled by a frame, so its viewport can be compared only after one has run.
    t.frames(1);
    EXPECT_NEAR(t.world.drawList().viewport.y, b.pixels.y, 1e-3) << b.name << ": the backend draws bars outside it";
  }
}

}  // namespace
}  // namespace escape
