/*
 * Sizes the canvas in whole device pixels, then fits and centres the game's rectangle within it.
 */
#include "web/screen_layout.h"

#include <algorithm>
#include <cmath>

namespace escape {

namespace {
float positive(float v) { return std::isfinite(v) && v > 0 ? v : 1; }
}  // namespace

ScreenLayout fitScreen(float cssWidth, float cssHeight, float pixelRatio, float aspect) {
  ScreenLayout l;
  l.pixelRatio = positive(pixelRatio);
  l.canvasWidth = std::max(1, static_cast<int>(std::lround(positive(cssWidth) * l.pixelRatio)));
  l.canvasHeight = std::max(1, static_cast<int>(std::lround(positive(cssHeight) * l.pixelRatio)));
  const float w = static_cast<float>(l.canvasWidth), h = static_cast<float>(l.canvasHeight);
  aspect = positive(aspect);
  // Full height when the window is wider than the game, else full width.
  float gw = w, gh = h;
  // For a 1000 x 800 canvas at 9/16, 1000 is more than 450, so the game becomes 450 x 800 and is
  // centred at x = 275, y = 0.
  if (w > h * aspect) gw = std::max(1.0f, std::round(h * aspect));
  else gh = std::max(1.0f, std::round(w / aspect));
  l.game = {std::floor((w - gw) / 2), std::floor((h - gh) / 2), gw, gh};
  return l;
}

}  // namespace escape
