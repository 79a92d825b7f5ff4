#pragma once
// Where the game's portrait picture sits on the page. The canvas covers the whole window; its
// backing store has the device's pixel ratio (sharp on a phone) up to what the game's art is
// drawn for: the game's screen in it is never larger than kArtWidth x kArtHeight, and CSS scales
// the canvas to the window (a 4K window, or a phone at three device pixels a CSS pixel, would
// otherwise be drawn at many times the pixels its pictures have, at many times the cost). The
// game's screen is the largest rectangle of the game's aspect that fits inside the canvas,
// centred, with bars on the two other sides.
#include "platform/math.h"

namespace escape {

struct ScreenLayout {
  int canvasWidth = 1, canvasHeight = 1;  // the canvas' backing store, canvas pixels
  float pixelRatio = 1;                    // canvas pixels per CSS pixel
  // The game's screen inside the canvas, canvas pixels, whole numbers (x, y of the top left).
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
// The size of the game's screen its pictures are drawn for (a room's background is 720 wide).
inline constexpr float kArtWidth = 720, kArtHeight = 1280;

// The layout for a window of cssWidth x cssHeight CSS pixels at pixelRatio device pixels each,
// the game's screen at most kArtWidth x kArtHeight canvas pixels (for the game's aspect).
// Sizes below one pixel and ratios that are not positive and finite count as one.
ScreenLayout fitScreen(float cssWidth, float cssHeight, float pixelRatio, float aspect = kGameAspect);

}  // namespace escape
