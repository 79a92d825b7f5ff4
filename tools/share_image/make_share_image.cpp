// Makes the share picture (assets/share_image.png) from the title screen's art: the night town
// and the signboard of the title, with the title and its subtitle set in the game's Japanese
// font, 1200 x 630 pixels (the shape share sheets and link previews show whole). Drawn by the
// desktop backend's own renderer on SDL's software renderer, so it needs no display.
//   make_share_image ASSETS_DIR OUT.png
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <string>

#include "platform/draw_list.h"
#include "sdl/draw_list_renderer.h"
#include "sdl/font_finder.h"
#include "sdl/software_canvas.h"

namespace {

constexpr int kWidth = 1200, kHeight = 630;
// The title screen is 720 x 1280; drawn 1200 wide, the picture shows its rows from kTop down.
constexpr float kScale = kWidth / 720.0f;
constexpr float kTop = 100 * kScale;

escape::DrawItem text(const char* s, float titleScreenY, float titleScreenPx, int order) {
  escape::DrawItem t;
  t.kind = escape::DrawItem::Kind::Text;
  t.text = s;
  t.rect = {kWidth / 2.0f, titleScreenY * kScale - kTop, 0, 0};
  t.fontPx = titleScreenPx * kScale;
  t.color = {0.15f, 0.1f, 0.05f, 1};
  t.bold = true;
  t.order = order;
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_share_image ASSETS_DIR OUT.png\n");
    return 2;
  }
  if (SDL_Init(0) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "make_share_image: SDL: %s\n", SDL_GetError());
    return 1;
  }
  IMG_Init(IMG_INIT_PNG);
  int status = 0;
  {
    std::string warnings;
    escape::Report report = [&](const std::string& line) { warnings += line + "\n"; };
    escape::SoftwareCanvas canvas(kWidth, kHeight);
    escape::DrawListRenderer renderer(canvas.renderer(), argv[1], escape::findJapaneseFonts(report), report);
    escape::DrawList list;
    list.viewport = {0, 0, kWidth, kHeight};
    escape::DrawItem art;
    art.picture = "screens/title.svg";
    art.rect = {0, -kTop, kWidth, 1280 * kScale};
    art.color = {1, 1, 1, 1};
    list.items.push_back(art);
    // Where the title screen sets them: the title 80 px high at y 224, the subtitle 36 px at y 320.
    list.items.push_back(text("夜逃げ大作戦", 224, 80, 2));
    list.items.push_back(text("朝までに部屋から脱出せよ！", 320, 36, 2));
    renderer.draw(list, {});
    if (!warnings.empty()) {
      std::fprintf(stderr, "make_share_image: %s", warnings.c_str());
      status = 1;
    }
    if (std::string error = canvas.savePng(argv[2]); !error.empty()) {
      std::fprintf(stderr, "make_share_image: %s\n", error.c_str());
      status = 1;
    }
  }
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
  return status;
}
