#include "web/replay_layout.h"

#include <algorithm>
#include <cmath>

namespace escape {

ScreenLayout fitRecordedScreen(float cssWidth, float cssHeight, int width, int height) {
  const float w = std::isfinite(cssWidth) && cssWidth > 0 ? cssWidth : 1;
  const float h = std::isfinite(cssHeight) && cssHeight > 0 ? cssHeight : 1;
  const float sw = static_cast<float>(std::max(width, 1)), sh = static_cast<float>(std::max(height, 1));
  // The game's width in CSS pixels when it fills the window one way, at the screen's aspect.
  const float fitted = w > h * (sw / sh) ? h * (sw / sh) : w;
  ScreenLayout l;
  l.pixelRatio = sw / fitted;
  l.canvasWidth = std::max(1, static_cast<int>(std::lround(w * l.pixelRatio)));
  l.canvasHeight = std::max(1, static_cast<int>(std::lround(h * l.pixelRatio)));
  l.game = {std::floor((static_cast<float>(l.canvasWidth) - sw) / 2),
            std::floor((static_cast<float>(l.canvasHeight) - sh) / 2), sw, sh};
  return l;
}

}  // namespace escape
