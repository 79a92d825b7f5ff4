// Lays screenshots side by side on one picture with each one's name under it, so that every
// state of a room can be seen at once (./run.sh shots makes one sheet per stage).
//   contact_sheet OUT.png COLUMNS SHOT.png...
// Each shot is drawn at a third of 720 x 1280 (its own shape kept, centred in its cell), in the
// order given, COLUMNS to a row. Drawn on SDL's software renderer: no display needed.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sdl/font_finder.h"
#include "sdl/software_canvas.h"

namespace {

constexpr int kCellW = 240, kCellH = 427;  // a 720 x 1280 shot at a third
constexpr int kLabelH = 26, kGap = 12;
constexpr int kLabelPx = 15;

std::string baseName(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  if (name.size() > 4 && name.ends_with(".png")) name.resize(name.size() - 4);
  return name;
}

// Draws text centred at (cx, top) in the label colour; a name too wide for the cell is cut from
// the left, where stage names share their start.
void label(SDL_Renderer* r, TTF_Font* font, std::string text, int cx, int top) {
  if (!font) return;
  int w = 0, h = 0;
  while (text.size() > 4 && TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0 && w > kCellW)
    text = "…" + text.substr(text.starts_with("…") ? 4 : 1);
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), {235, 232, 247, 255});
  if (!s) return;
  if (SDL_Texture* t = SDL_CreateTextureFromSurface(r, s)) {
    SDL_Rect dst{cx - s->w / 2, top, s->w, s->h};
    SDL_RenderCopy(r, t, nullptr, &dst);
    SDL_DestroyTexture(t);
  }
  SDL_FreeSurface(s);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::atoi(argv[2]) < 1) {
    std::fprintf(stderr, "usage: contact_sheet OUT.png COLUMNS SHOT.png...\n");
    return 2;
  }
  const std::string out = argv[1];
  const int columns = std::atoi(argv[2]);
  const std::vector<std::string> shots(argv + 3, argv + argc);
  if (SDL_Init(0) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "contact_sheet: SDL: %s\n", SDL_GetError());
    return 1;
  }
  IMG_Init(IMG_INIT_PNG);
  int status = 0;
  {
    const int n = static_cast<int>(shots.size());
    const int cols = std::min(columns, n);
    const int rows = (n + cols - 1) / cols;
    escape::SoftwareCanvas canvas(kGap + cols * (kCellW + kGap), kGap + rows * (kCellH + kLabelH + kGap));
    SDL_Renderer* r = canvas.renderer();
    SDL_SetRenderDrawColor(r, 29, 27, 46, 255);
    SDL_RenderClear(r);
    std::string warnings;
    const escape::FontFaces faces = escape::findJapaneseFonts([&](const std::string& line) { warnings += line + "\n"; });
    TTF_Font* font = faces.regular ? TTF_OpenFontIndex(faces.regular->path.c_str(), kLabelPx, faces.regular->index) : nullptr;
    if (!font) warnings += "no font for the labels\n";
    for (int i = 0; i < n; ++i) {
      const int x = kGap + (i % cols) * (kCellW + kGap);
      const int y = kGap + (i / cols) * (kCellH + kLabelH + kGap);
      SDL_Texture* t = IMG_LoadTexture(r, shots[static_cast<std::size_t>(i)].c_str());
      if (!t) {
        std::fprintf(stderr, "contact_sheet: %s: %s\n", shots[static_cast<std::size_t>(i)].c_str(), IMG_GetError());
        status = 1;
        continue;
      }
      int w = 0, h = 0;
      SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
      const float scale = std::min(kCellW / static_cast<float>(w), kCellH / static_cast<float>(h));
      const int dw = static_cast<int>(w * scale), dh = static_cast<int>(h * scale);
      SDL_Rect dst{x + (kCellW - dw) / 2, y + (kCellH - dh) / 2, dw, dh};
      SDL_RenderCopy(r, t, nullptr, &dst);
      SDL_DestroyTexture(t);
      label(r, font, baseName(shots[static_cast<std::size_t>(i)]), x + kCellW / 2, y + kCellH + 4);
    }
    if (font) TTF_CloseFont(font);
    if (!warnings.empty()) std::fprintf(stderr, "contact_sheet: %s", warnings.c_str());
    if (std::string error = canvas.savePng(out); !error.empty()) {
      std::fprintf(stderr, "contact_sheet: %s\n", error.c_str());
      status = 1;
    }
  }
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
  return status;
}
