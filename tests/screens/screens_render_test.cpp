// Every screen of the real game drawn with the software renderer: each button a player can tap
// is visible, that is the pixels under its centre change when the button is hidden.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game_world.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/sprite.h"
#include "sdl/draw_list_renderer.h"
#include "sdl/font_finder.h"
#include "sdl/software_canvas.h"

namespace escape::testing {
namespace {

struct Screens : ::testing::Test {
  GameWorld g{{.standInControllers = false}};
  SoftwareCanvas canvas{720, 1280};
  FontFaces fonts = findJapaneseFonts({});
  DrawListRenderer renderer{canvas.renderer(), ESCAPE_ASSETS_DIR, fonts, {}};
  std::vector<std::string> missing;

  void SetUp() override { g.http.respond("http://127.0.0.1:8642/Nokari/php/dataJson.txt", shippedDocument()); }
  void settle(int state) {
    auto& s = g.hubState();
    for (int i = 0; i < 600 && !(s.main_state == state && s.change_state == 0); ++i) g.frame();
    g.frames(40);  // past the fade-in
  }
  // The pixels of the middle of o's hit area (its inner half, every 3 pixels), as drawn now.
  std::vector<SoftwareCanvas::Rgba> centreOf(const GameObject& o) {
    g.frame();
    renderer.draw(g.world->drawList(), g.ads.onScreen());
    Rect box = o.get<Collider>()->bounds();
    Camera* cam = g.world->mainCamera();
    Vec2 a = cam->worldToScreen({box.x + box.w * 0.25f, box.y + box.h * 0.75f, 0});
    Vec2 b = cam->worldToScreen({box.x + box.w * 0.75f, box.y + box.h * 0.25f, 0});
    std::vector<SoftwareCanvas::Rgba> out;
    for (int y = static_cast<int>(a.y); y <= static_cast<int>(b.y); y += 3)
      for (int x = static_cast<int>(a.x); x <= static_cast<int>(b.x); x += 3)
        if (x >= 0 && y >= 0 && x < 720 && y < 1280) out.push_back(canvas.pixel(x, y));
    return out;
  }
  bool onScreen(const GameObject& o) {
    Vec2 p = g.screenPointOf(o);
    return p.x >= 0 && p.y >= 0 && p.x < 720 && p.y < 1280;
  }
  // Each live button on screen with a picture of its own must show: hiding it changes its
  // centre's pixel.
  void expectButtonsVisible(const char* screen) {
    std::vector<GameObject*> buttons;
    g.world->forEachLive([&](const GameObject& o, std::uint32_t) {
      auto* sprite = o.get<Sprite>();
      if (o.name().rfind("INPUT_BUTTON_", 0) == 0 && o.get<Collider>() && sprite && !sprite->picture.empty() &&
          sprite->picture != "stages/hit_area.svg" && onScreen(o))
        buttons.push_back(const_cast<GameObject*>(&o));
    });
    ASSERT_FALSE(buttons.empty()) << screen;
    for (GameObject* b : buttons) {
      auto shown = centreOf(*b);
      b->setActive(false);
      auto hidden = centreOf(*b);
      b->setActive(true);
      EXPECT_NE(shown, hidden) << screen << ": " << b->name() << " does not show at its centre";
    }
  }
};

TEST_F(Screens, EveryButtonShowsOnTheTitleTheStageSelectAndThePlayScreen) {
  settle(2000);
  expectButtonsVisible("title");
  g.tap(*g.world->find("prefabIntroBase")->find("anim/base/INPUT_BUTTON_START"));
  settle(3000);
  expectButtonsVisible("stage select");
  g.tap(*g.world->find("prefabStageBase")->find("anim/base/cell_base/INPUT_BUTTON_CELL_0"));
  settle(4000);
  expectButtonsVisible("play");
  g.hub().showHintCheck();
  g.frame();
  expectButtonsVisible("hint check");
}

}  // namespace
}  // namespace escape::testing
