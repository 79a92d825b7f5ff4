/*
 * Sizes the close button and the label text from the ad's own rectangle, with pixel floors for
 * small ads.
 */
#include "sdl/ad_layout.h"

#include <algorithm>

namespace escape {

Rect interstitialCloseButton(Rect ad) {
  // A 1080 by 1920 ad gives a side of 97.2 and an inset of 34.02, so x is 948.78.
  const float side = std::max(48.0f, 0.09f * std::min(ad.w, ad.h));
  const float inset = side * 0.35f;
  return {ad.x + ad.w - inset - side, ad.y + inset, side, side};
}

std::string adLabel(const AdOnScreen& ad) {
  if (ad.kind == "interstitial") return std::string(kAdMark) + "\n全画面広告 (interstitial)\n右上の × で閉じる";
  return kAdMark;
}

float adLabelPx(const AdOnScreen& ad) {
  if (ad.kind == "interstitial") return std::max(16.0f, ad.rect.w * 0.05f);
  return std::clamp(ad.rect.h * 0.4f, 10.0f, 40.0f);
}

}  // namespace escape
