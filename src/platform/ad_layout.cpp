/*
 * Computes ad rectangles by scaling dp sizes to the game's area, and finds the ad under a point.
 */
#include "ad_layout.h"

#include <algorithm>

namespace escape {

float pixelsPerDp(Rect area) {
  const float side = std::min(area.w, area.h);
  return side > 0 ? side / kGameShortSideDp : 1.0f;
}

Rect adViewRect(AdSize size, AdPosition position, Rect area) {
  const float dp = pixelsPerDp(area);
  const float w = (size == AdSize::Banner ? 320.0f : 300.0f) * dp;
  const float h = (size == AdSize::Banner ? 50.0f : 250.0f) * dp;
  // For a 720 x 1280 area at the origin, a bottom banner is 640 x 100 at (40, 1180).
  const float x = area.x + (area.w - w) / 2;
  const float y = area.y + (position == AdPosition::Bottom ? area.h - h : (area.h - h) / 2);
  return {x, y, w, h};
}

Rect interstitialCloseButton(Rect ad, float dp) {
  const float side = kCloseButtonDp * dp, inset = kCloseButtonInsetDp * dp;
  return {ad.x + ad.w - inset - side, ad.y + inset, side, side};
}

// Searches backwards because the topmost ad is last. The result points into ads, so it is valid
// only while that vector is unchanged.
const AdOnScreen* adAt(const std::vector<AdOnScreen>& ads, Vec2 p) {
  for (auto it = ads.rbegin(); it != ads.rend(); ++it)
    if (it->rect.contains(p)) return &*it;
  return nullptr;
}

}  // namespace escape
