/*
 * Draws flat shapes straight to the renderer, with outlines built from filled bars and the
 * placeholder from both plus two lines. Each draw sets its own colour and blend mode first, so
 * callers need not prepare them, but both stay changed afterwards.
 */
#include "sdl/primitives.h"

#include <algorithm>
#include <cmath>

namespace escape {

Uint8 toByte(float channel) { return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)); }

namespace {

void setColor(SDL_Renderer* r, Color c) {
  SDL_SetRenderDrawBlendMode(r, c.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a));
}

}  // namespace

void fillRect(SDL_Renderer* r, Rect rect, Color c) {
  if (rect.w <= 0 || rect.h <= 0 || c.a <= 0) return;
  setColor(r, c);
  SDL_FRect f{rect.x, rect.y, rect.w, rect.h};
  SDL_RenderFillRectF(r, &f);
}

void outlineRect(SDL_Renderer* r, Rect rect, Color c, float t) {
  if (rect.w <= 0 || rect.h <= 0) return;
  // Keeps opposite bars from overlapping: a 10 x 3 rectangle with t 2 gets 1.5, and its side bars,
  // now of no height, are skipped by fillRect().
  t = std::min({t, rect.w / 2, rect.h / 2});
  fillRect(r, {rect.x, rect.y, rect.w, t}, c);
  fillRect(r, {rect.x, rect.y + rect.h - t, rect.w, t}, c);
  // The side bars run between the top and bottom ones, so a translucent colour is not blended
  // twice at the corners.
  fillRect(r, {rect.x, rect.y + t, t, rect.h - 2 * t}, c);
  fillRect(r, {rect.x + rect.w - t, rect.y + t, t, rect.h - 2 * t}, c);
}

void drawPlaceholder(SDL_Renderer* r, Rect rect, Color tint) {
  if (rect.w <= 0 || rect.h <= 0 || tint.a <= 0) return;
  fillRect(r, rect, {tint.r, tint.g, tint.b, tint.a * 0.5f});
  Color line = kPlaceholderOutline;
  line.a = tint.a;
  setColor(r, line);
  SDL_RenderDrawLineF(r, rect.x, rect.y, rect.x + rect.w - 1, rect.y + rect.h - 1);
  SDL_RenderDrawLineF(r, rect.x + rect.w - 1, rect.y, rect.x, rect.y + rect.h - 1);
  outlineRect(r, rect, line, 2);
}

}  // namespace escape
