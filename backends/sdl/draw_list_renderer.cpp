/*
 * Paints one frame through an SDL renderer from back to front: black, the viewport's background,
 * the items in list order, the letterbox bars, then the ads. Pictures and texts each have their
 * own texture store, and both are told of the new frame before anything is drawn. A sprite with a
 * border is cut into nine pieces, a fill shows part of its picture, and a picture without a
 * texture becomes a placeholder. No texture pointer is kept between draws.
 */
#include "sdl/draw_list_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/nine_slice.h"
#include "sdl/ad_overlay.h"
#include "sdl/letterbox.h"
#include "sdl/primitives.h"

namespace escape {

namespace {

constexpr Color kBars{0, 0, 0, 1};

SDL_RendererFlip flipOf(const DrawItem& item) {
  int flip = SDL_FLIP_NONE;
  if (item.flipX) flip |= SDL_FLIP_HORIZONTAL;
  if (item.flipY) flip |= SDL_FLIP_VERTICAL;
  return static_cast<SDL_RendererFlip>(flip);
}

// The tint stays on the texture after the copy, and items may share one texture, so it is set
// before each copy; white with full alpha undoes an earlier tint.
void tint(SDL_Texture* t, Color c) {
  SDL_SetTextureColorMod(t, toByte(c.r), toByte(c.g), toByte(c.b));
  SDL_SetTextureAlphaMod(t, toByte(c.a));
}

SDL_Rect toSdl(PixelRect r) { return {r.x, r.y, r.w, r.h}; }

}  // namespace

DrawListRenderer::DrawListRenderer(SDL_Renderer* renderer, std::string assetsDir, FontFaces fonts, Report report)
    : renderer_(renderer), pictures_(renderer, std::move(assetsDir), report), texts_(renderer, std::move(fonts), report) {}

void DrawListRenderer::drawSprite(const DrawItem& item) {
  // When slicing is not possible nothing has been drawn yet, and the sprite goes on to the plain
  // stretch or the placeholder.
  if (item.border.any() && drawSliced(item)) return;
  SDL_Texture* t = pictures_.get(item.picture, item.rect.w, item.rect.h);
  if (!t) {
    drawPlaceholder(renderer_, item.rect, item.color);
    return;
  }
  tint(t, item.color);
  SDL_FRect dst{item.rect.x, item.rect.y, item.rect.w, item.rect.h};
  SDL_RenderCopyExF(renderer_, t, nullptr, &dst, 0, nullptr, flipOf(item));
}

bool DrawListRenderer::drawSliced(const DrawItem& item) {
  const std::optional<Vec2> natural = pictures_.naturalSize(item.picture);
  if (!natural) return false;
  // Rasterised whole at the corners' scale; the pieces stretch out of that one texture.
  const float s = sliceScale(*natural, item.rect);
  SDL_Texture* t = pictures_.get(item.picture, natural->x * s, natural->y * s);
  if (!t) return false;
  int tw = 0, th = 0;
  // The source pieces are measured in the texture's own pixels, so its real size is asked for
  // instead of relying on the size requested.
  SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
  tint(t, item.color);
  for (const SlicePiece& p : nineSlice(item.rect, *natural, item.border, {static_cast<float>(tw), static_cast<float>(th)},
                                       item.flipX, item.flipY)) {
    const SDL_Rect src = toSdl(p.src), dst = toSdl(p.dst);
    // SDL mirrors each piece only within its own rectangle. Where the pieces go under a flip is up
    // to nineSlice, which is why it gets the flips too.
    SDL_RenderCopyEx(renderer_, t, &src, &dst, 0, nullptr, flipOf(item));
  }
  return true;
}

void DrawListRenderer::drawFill(const DrawItem& item) {
  const float f = std::clamp(item.fill, 0.0f, 1.0f);
  if (f <= 0) return;
  const Rect r = item.rect;
  // The shown part counts from the picture's left (or bottom) edge, which a flip moves to the
  // other side of the screen rectangle.
  Rect dst = r;
  if (item.fillMethod == FillMethod::Horizontal) {
    dst.w = r.w * f;
    // With x 100, width 200 and fill 0.25 the shown part is 50 wide: it starts at 100, or at 250
    // when flipped.
    if (item.flipX) dst.x = r.x + r.w - dst.w;
  } else {
    dst.h = r.h * f;
    // Screen y grows downwards, so a part counted from the bottom starts lower: y 100, height 200
    // and fill 0.25 give 250, or 100 when flipped.
    if (!item.flipY) dst.y = r.y + r.h - dst.h;
  }
  // Asked for at the full size, not the shown part's, so the requested size stays the same while
  // the fill changes.
  SDL_Texture* t = pictures_.get(item.picture, r.w, r.h);
  if (!t) {
    drawPlaceholder(renderer_, dst, item.color);
    return;
  }
  int tw = 0, th = 0;
  SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
  SDL_Rect src{0, 0, tw, th};
  if (item.fillMethod == FillMethod::Horizontal) {
    // At least one pixel, because SDL draws nothing from an empty source. A texture 128 wide at
    // fill 0.25 gives 32.
    src.w = std::max(1, static_cast<int>(std::lround(static_cast<float>(tw) * f)));
  } else {
    src.h = std::max(1, static_cast<int>(std::lround(static_cast<float>(th) * f)));
    // Row 0 is the top of the texture, so the bottom part starts at th - src.h. The flip does not
    // change the source: SDL mirrors the cut-out part as it copies.
    src.y = th - src.h;
  }
  tint(t, item.color);
  SDL_FRect d{dst.x, dst.y, dst.w, dst.h};
  SDL_RenderCopyExF(renderer_, t, &src, &d, 0, nullptr, flipOf(item));
}

void DrawListRenderer::draw(const DrawList& list, const std::vector<AdOnScreen>& ads) {
  int w = 0, h = 0;
  // A replay draws at its recording's screen size, which SDL scales to the window.
  SDL_RenderGetLogicalSize(renderer_, &w, &h);
  // SDL gives 0 by 0 when no logical size is set; the output's size in pixels is used then.
  if (w <= 0 || h <= 0) SDL_GetRendererOutputSize(renderer_, &w, &h);
  pictures_.beginFrame();
  texts_.beginFrame();

  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // The clear covers the whole target, including any margin SDL leaves around a logical size.
  SDL_RenderClear(renderer_);

  const PixelRect view = viewportPixels(list.viewport, w, h);
  // With an empty viewport only the bars and the ads are drawn.
  if (view.w > 0 && view.h > 0) {
    Color clear = list.clearColor;
    // The background is opaque whatever alpha the list carries.
    clear.a = 1;
    fillRect(renderer_, {static_cast<float>(view.x), static_cast<float>(view.y), static_cast<float>(view.w),
                         static_cast<float>(view.h)},
             clear);
    const SDL_Rect clip = toSdl(view);
    // Items that reach past the viewport are cut at its edge.
    SDL_RenderSetClipRect(renderer_, &clip);
    for (const auto& item : list.items) {
      switch (item.kind) {
        case DrawItem::Kind::Sprite: drawSprite(item); break;
        case DrawItem::Kind::Fill: drawFill(item); break;
        case DrawItem::Kind::Text: texts_.draw(item); break;
      }
    }
    // The clip has to go before the bars and ads, which may lie outside the viewport.
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
  for (const PixelRect& bar : letterboxBars(list.viewport, w, h))
    fillRect(renderer_, {static_cast<float>(bar.x), static_cast<float>(bar.y), static_cast<float>(bar.w),
                         static_cast<float>(bar.h)},
             kBars);
  drawAds(renderer_, texts_, ads);
}

void DrawListRenderer::releaseUnused() {
  pictures_.releaseUnused();
  texts_.releaseUnused();
}

// Empties both stores outright, unlike releaseUnused. The draw methods ask for their textures anew
// each time, so none here is left holding a dropped one.
void DrawListRenderer::dropTextures() {
  pictures_.clear();
  texts_.clear();
}

}  // namespace escape
