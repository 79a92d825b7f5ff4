// Makes the icons a phone shows for the installed game (assets/icons/), from the title screen's
// art: the hero peeking out of his lit window in the night house. Drawn by the desktop backend's
// own renderer on SDL's software renderer, so it needs no display.
//   make_app_icons ASSETS_DIR OUT_DIR
// writes icon-192.png and icon-512.png (the window filling the square, for launchers that show
// the picture as it is), icon-maskable-512.png (more of the house around it: a launcher that
// cuts the icon to a circle or a rounded square keeps the circle of 80 % of its width, which
// holds the whole window) and apple-touch-icon.png (180 px, for iOS, which rounds the corners
// itself). Every icon is opaque.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <string>

#include "platform/draw_list.h"
#include "sdl/draw_list_renderer.h"
#include "sdl/software_canvas.h"

namespace {

// The title screen is 720 x 1280; the hero's window is at x 590-686, y 510-614.
constexpr float kArtWidth = 720, kArtHeight = 1280;

struct Icon {
  const char* file;
  int pixels;
  float centreX, centreY, span;  // the square of the title screen shown, in its own units
};

constexpr Icon kIcons[] = {
    {"icon-192.png", 192, 638, 562, 150},
    {"icon-512.png", 512, 638, 562, 150},
    {"icon-maskable-512.png", 512, 636, 575, 230},
    {"apple-touch-icon.png", 180, 638, 562, 150},
};


// Draws one icon; an error text, or empty.
std::string drawIcon(const std::string& assets, const Icon& icon, const std::string& out) {
  std::string warnings;
  escape::Report report = [&](const std::string& line) { warnings += line + "\n"; };
  escape::SoftwareCanvas canvas(icon.pixels, icon.pixels);
  escape::DrawListRenderer renderer(canvas.renderer(), assets, {}, report);
  const float scale = icon.pixels / icon.span;
  escape::DrawList list;
  list.viewport = {0, 0, static_cast<float>(icon.pixels), static_cast<float>(icon.pixels)};
  escape::DrawItem art;
  art.picture = "screens/title.svg";
  art.rect = {(icon.span / 2 - icon.centreX) * scale, (icon.span / 2 - icon.centreY) * scale, kArtWidth * scale,
              kArtHeight * scale};
  art.color = {1, 1, 1, 1};
  list.items.push_back(art);
  // Where the square reaches past the art's right edge, the art mirrored there: the house's
  // wall and roof go on.
  art.rect.x += art.rect.w;
  art.flipX = true;
  list.items.push_back(art);
  renderer.draw(list, {});
  if (!warnings.empty()) return warnings;
  return canvas.savePng(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_app_icons ASSETS_DIR OUT_DIR\n");
    return 2;
  }
  if (SDL_Init(0) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "make_app_icons: SDL: %s\n", SDL_GetError());
    return 1;
  }
  IMG_Init(IMG_INIT_PNG);
  int status = 0;
  for (const Icon& icon : kIcons) {
    const std::string out = std::string(argv[2]) + "/" + icon.file;
    if (std::string error = drawIcon(argv[1], icon, out); !error.empty()) {
      std::fprintf(stderr, "make_app_icons: %s: %s\n", out.c_str(), error.c_str());
      status = 1;
    }
  }
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
  return status;
}
