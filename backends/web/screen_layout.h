#pragma once
// Where the game's portrait picture sits on the page. The canvas covers the whole window at the
// device's pixel ratio (sharp on a phone); the game's screen is the largest rectangle of the
// game's aspect that fits inside it, centred, with bars on the two other sides.
#include "platform/math.h"

namespace escape {

struct ScreenLayout {
  int canvasWidth = 1, canvasHeight = 1;  // the canvas' backing store, device pixels
  float pixelRatio = 1;                    // device pixels per CSS pixel
  // The game's screen inside the canvas, device pixels, whole numbers (x, y of the top left).
  Rect game{0, 0, 1, 1};

  int gameWidth() const { return static_cast<int>(game.w); }
  int gameHeight() const { return static_cast<int>(game.h); }
  // A point on the canvas in CSS pixels (as touch events give it) to the game's screen pixels.
  Vec2 cssToGame(Vec2 css) const { return {css.x * pixelRatio - game.x, css.y * pixelRatio - game.y}; }
  // A rectangle in the game's screen pixels to CSS pixels on the canvas.
  Rect gameToCss(Rect r) const {
    return {(r.x + game.x) / pixelRatio, (r.y + game.y) / pixelRatio, r.w / pixelRatio, r.h / pixelRatio};
  }
  friend bool operator==(const ScreenLayout&, const ScreenLayout&) = default;
};

// The game's width over its height: 9 x 16 world units in portrait.
inline constexpr float kGameAspect = 9.0f / 16.0f;

// The layout for a window of cssWidth x cssHeight CSS pixels at pixelRatio device pixels each.
// Sizes below one pixel and ratios that are not positive and finite count as one.
ScreenLayout fitScreen(float cssWidth, float cssHeight, float pixelRatio, float aspect = kGameAspect);

}  // namespace escape
