#include "web/screen_layout.h"

#include <algorithm>
#include <cmath>

namespace escape {

namespace {
float positive(float v) { return std::isfinite(v) && v > 0 ? v : 1; }
}  // namespace

ScreenLayout fitScreen(float cssWidth, float cssHeight, float pixelRatio, float aspect) {
  ScreenLayout l;
  cssWidth = positive(cssWidth), cssHeight = positive(cssHeight), aspect = positive(aspect);
  // The game's height in CSS pixels: the window's when the window is wider than the game.
  const float gameCssHeight = cssWidth > cssHeight * aspect ? cssHeight : cssWidth / aspect;
  l.pixelRatio = std::min(positive(pixelRatio), std::min(kArtHeight, kArtWidth / aspect) / gameCssHeight);
  l.canvasWidth = std::max(1, static_cast<int>(std::lround(cssWidth * l.pixelRatio)));
  l.canvasHeight = std::max(1, static_cast<int>(std::lround(cssHeight * l.pixelRatio)));
  const float w = static_cast<float>(l.canvasWidth), h = static_cast<float>(l.canvasHeight);
  // Full height when the window is wider than the game, else full width.
  float gw = w, gh = h;
  if (w > h * aspect) gw = std::max(1.0f, std::round(h * aspect));
  else gh = std::max(1.0f, std::round(w / aspect));
  l.game = {std::floor((w - gw) / 2), std::floor((h - gh) / 2), gw, gh};
  return l;
}

}  // namespace escape
