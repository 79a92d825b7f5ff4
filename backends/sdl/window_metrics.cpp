/*
 * Scales window points to drawable pixels and tests or moves points against the window's border,
 * reading just the four sizes.
 */
#include "sdl/window_metrics.h"

#include <algorithm>

namespace escape {

Vec2 WindowMetrics::toScreen(Vec2 p) const {
  // A window 800 wide with 1600 drawable pixels gives 2, so x = 100 becomes 200. A zero size
  // scales by 1, which avoids dividing by it.
  float sx = windowWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth) : 1;
  float sy = windowHeight > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(windowHeight) : 1;
  return {p.x * sx, p.y * sy};
}

bool WindowMetrics::inside(Vec2 p) const {
  return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(windowWidth) && p.y < static_cast<float>(windowHeight);
}

Vec2 WindowMetrics::edgePoint(Vec2 p) const {
  const float right = static_cast<float>(std::max(windowWidth - 1, 0));
  const float bottom = static_cast<float>(std::max(windowHeight - 1, 0));
  Vec2 q{std::clamp(p.x, 0.0f, right), std::clamp(p.y, 0.0f, bottom)};
  if (!inside(p)) return q;
  // Inside: onto the nearest of the four edges.
  const float toLeft = q.x, toRight = right - q.x, toTop = q.y, toBottom = bottom - q.y;
  const float nearest = std::min({toLeft, toRight, toTop, toBottom});
  // nearest is a copy of one of the four, so exact comparison works; ties go left, right, top,
  // bottom.
  if (nearest == toLeft) q.x = 0;
  else if (nearest == toRight) q.x = right;
  else if (nearest == toTop) q.y = 0;
  else q.y = bottom;
  return q;
}

}  // namespace escape
