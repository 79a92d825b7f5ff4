/*
 * Rounds the viewport to whole pixels within the output and derives the bars from that same
 * rounded rectangle, so the two meet without gap or overlap.
 */
#include "sdl/letterbox.h"

#include <algorithm>
#include <cmath>

namespace escape {

PixelRect viewportPixels(Rect viewport, int outputWidth, int outputHeight) {
  // Edges are rounded, not the width: x 10.4 and w 20.3 give edges 10 and 31, so 21 pixels.
  auto snap = [](float v, int limit) { return std::clamp(static_cast<int>(std::lround(v)), 0, std::max(limit, 0)); };
  int x0 = snap(viewport.x, outputWidth), x1 = snap(viewport.x + viewport.w, outputWidth);
  int y0 = snap(viewport.y, outputHeight), y1 = snap(viewport.y + viewport.h, outputHeight);
  return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

std::vector<PixelRect> letterboxBars(Rect viewport, int outputWidth, int outputHeight) {
  const int W = std::max(outputWidth, 0), H = std::max(outputHeight, 0);
  const PixelRect v = viewportPixels(viewport, W, H);
  std::vector<PixelRect> bars;
  auto add = [&](PixelRect r) {
    if (r.w > 0 && r.h > 0) bars.push_back(r);
  };
  if (v.w == 0 || v.h == 0) {
    add({0, 0, W, H});
    return bars;
  }
  // Top and bottom span the full width and the sides only the viewport's height, so corners are
  // covered once.
  add({0, 0, W, v.y});                      // top
  add({0, v.y + v.h, W, H - (v.y + v.h)});  // bottom
  add({0, v.y, v.x, v.h});                  // left
  add({v.x + v.w, v.y, W - (v.x + v.w), v.h});  // right
  return bars;
}

}  // namespace escape
