/*
 * Draws a small scene with a World on offline services, saves its frame as a PNG and reads the
 * file back with SDL_image to compare the size and two pixels. A second test saves to a folder
 * that was not made and looks for the path in the returned error. Both go in the same order: write
 * the scene's files, build the services and the world over that folder, load the scene, run one
 * frame, then save. An empty string from save means success.
 */
#include "sdl/software_screenshotter.h"

#include <SDL_image.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "platform/journal.h"
#include "platform/offline_services.h"
#include "platform/world.h"
#include "sdl_test_support.h"

namespace escape {
namespace {

// A 90 x 160 screen over a 9 x 16 unit camera (10 pixels a unit) on a blue background, with a
// red 4.5 x 8 unit box in the middle.
constexpr const char* kScene = R"({"objects": [
  {"name": "Main Camera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographicSize": 8, "background": [0, 0, 1]}]},
  {"name": "box", "components": [{"type": "Sprite", "picture": "white.svg", "size": [4.5, 8], "color": [1, 0, 0, 1]}]}
]})";

// Works from the surface's own pitch and pixel size, so 3 and 4 byte formats both do. v starts at
// zero because the copy may fill fewer than its four bytes. The caller must keep x and y inside
// the surface: nothing checks them here.
Uint32 pixelOf(SDL_Surface* s, int x, int y, Uint8& r, Uint8& g, Uint8& b) {
  SDL_LockSurface(s);
  const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
  Uint32 v = 0;
  std::memcpy(&v, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
  SDL_UnlockSurface(s);
  SDL_GetRGB(v, s->format, &r, &g, &b);
  return v;
}

TEST(SoftwareScreenshotter, WritesTheWorldsFrameAsAPngOfItsScreenSize) {
  sdl_test::TempFolder dir;
  dir.write("assets/scene.json", kScene);
  dir.write("assets/white.svg", sdl_test::solidSvg("#ffffff"));
  Journal journal;
  OfflineServices services(journal, dir.file("assets"), 90, 160);
  World world(WorldConfig{.assetsDir = dir.file("assets"), .screenWidth = 90, .screenHeight = 160, .strict = true},
              services.bundle());
  ASSERT_TRUE(world.loadScene("scene"));
  world.frame(1.0f / 60);

  std::vector<std::string> reports;
  SoftwareScreenshotter shots([&](const std::string& l) { reports.push_back(l); });
  ASSERT_EQ(shots.save(world, dir.file("shot.png")), "");

  SDL_Surface* png = IMG_Load(dir.file("shot.png").c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  EXPECT_EQ(png->w, 90);
  EXPECT_EQ(png->h, 160);
  Uint8 r, g, b;
  // The box is 45 x 80 pixels around the centre, so it covers x 22.5 to 67.5 and y 40 to 120. (45,
  // 80) lies well inside it and (5, 5) well outside, so smoothed edges touch neither.
  pixelOf(png, 45, 80, r, g, b);
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{255, 0, 0}));
  pixelOf(png, 5, 5, r, g, b);
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{0, 0, 255}));
  SDL_FreeSurface(png);
  EXPECT_TRUE(reports.empty());
}

TEST(SoftwareScreenshotter, AFolderThatCannotBeWrittenIsNamedInTheError) {
  sdl_test::TempFolder dir;
  dir.write("assets/scene.json", R"({"objects": []})");
  Journal journal;
  OfflineServices services(journal, dir.file("assets"), 30, 40);
  World world(WorldConfig{.assetsDir = dir.file("assets"), .screenWidth = 30, .screenHeight = 40, .strict = true},
              services.bundle());
  ASSERT_TRUE(world.loadScene("scene"));
  world.frame(1.0f / 60);
  SoftwareScreenshotter shots({});
  const std::string path = dir.file("no/such/folder/shot.png");
  const std::string error = shots.save(world, path);
  EXPECT_NE(error.find(path), std::string::npos) << error;
}

}  // namespace
}  // namespace escape
