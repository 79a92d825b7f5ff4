#pragma once
// The window's size in window coordinates (what mouse and touch events report) and in drawable
// pixels (what the renderer fills, and the world's screen); they differ on high-density displays.
#include "platform/math.h"

namespace escape {

struct WindowMetrics {
  int windowWidth = 0, windowHeight = 0;      // window coordinates
  int drawableWidth = 0, drawableHeight = 0;  // pixels

  // A point in window coordinates as screen pixels (top-left origin).
  Vec2 toScreen(Vec2 windowPoint) const;
  // True when the window point lies on the window (its last column and row included).
  bool inside(Vec2 windowPoint) const;
  // The point of the window's border nearest to windowPoint: a point outside is moved onto the
  // edge it crossed, a point inside onto its closest edge.
  Vec2 edgePoint(Vec2 windowPoint) const;
};

}  // namespace escape
