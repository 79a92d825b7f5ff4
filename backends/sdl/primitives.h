#pragma once
// Plain shapes on an SDL renderer in the game's colours (0 to 1 a channel): filled and outlined
// rectangles, and the placeholder that stands in for a picture that cannot be loaded.
#include <SDL.h>

#include "platform/math.h"

namespace escape {

// A colour channel of 0 to 1 as 0 to 255.
Uint8 toByte(float channel);
// Fills rect with color, blended by its alpha.
void fillRect(SDL_Renderer* renderer, Rect rect, Color color);
// Draws a border of thickness pixels just inside rect.
void outlineRect(SDL_Renderer* renderer, Rect rect, Color color, float thickness);
// The stand-in for a missing picture at rect: a rectangle tinted as the picture would be, a
// magenta outline and its diagonals, so it is seen at once and never taken for art.
void drawPlaceholder(SDL_Renderer* renderer, Rect rect, Color tint);

// The placeholder's outline colour (before the tint's alpha).
inline constexpr Color kPlaceholderOutline{1, 0, 1, 1};

}  // namespace escape
