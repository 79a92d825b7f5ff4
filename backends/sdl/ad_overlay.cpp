/*
 * Paints each ad as a filled rectangle, then its label, then the close button, since later drawing
 * covers earlier drawing. Geometry and wording come from ad_layout, so the button shown is the
 * same rectangle the touch router tests.
 */
#include "sdl/ad_overlay.h"

#include <algorithm>

#include "sdl/ad_layout.h"
#include "sdl/primitives.h"

namespace escape {

namespace {

constexpr Color kPanel{0.93f, 0.93f, 0.90f, 1};
constexpr Color kPanelBorder{0.35f, 0.35f, 0.35f, 1};
constexpr Color kPanelText{0.25f, 0.25f, 0.25f, 1};
constexpr Color kCover{0.10f, 0.10f, 0.12f, 1};
constexpr Color kCoverText{0.95f, 0.95f, 0.95f, 1};
constexpr Color kButton{0.97f, 0.97f, 0.97f, 1};
constexpr Color kButtonMark{0.10f, 0.10f, 0.12f, 1};

}  // namespace

void drawAds(SDL_Renderer* r, TextPainter& texts, const std::vector<AdOnScreen>& ads) {
  // An interstitial covers the banners, as it does on a phone.
  std::vector<const AdOnScreen*> order;
  for (const auto& ad : ads) order.push_back(&ad);
  // Pointers are reordered, not the caller's list. The partition is stable: banner, interstitial,
  // banner becomes banner, banner, interstitial, with the banners in their given order.
  std::stable_partition(order.begin(), order.end(), [](const AdOnScreen* a) { return a->kind != "interstitial"; });
  for (const AdOnScreen* each : order) {
    const AdOnScreen& ad = *each;
    const bool interstitial = ad.kind == "interstitial";
    fillRect(r, ad.rect, interstitial ? kCover : kPanel);
    // 3% of the height, held to 1 to 3 pixels: a 50 pixel banner gets 1.5.
    if (!interstitial) outlineRect(r, ad.rect, kPanelBorder, std::clamp(ad.rect.h * 0.03f, 1.0f, 3.0f));
    texts.drawCentred(adLabel(ad), ad.rect, adLabelPx(ad), interstitial ? kCoverText : kPanelText, true);
    if (interstitial) {
      const Rect button = interstitialCloseButton(ad.rect);
      fillRect(r, button, kButton);
      outlineRect(r, button, kButtonMark, std::max(2.0f, button.w * 0.05f));
      texts.drawCentred("×", button, button.h * 0.7f, kButtonMark, true);
    }
  }
}

}  // namespace escape
