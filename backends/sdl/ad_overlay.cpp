#include "sdl/ad_overlay.h"

#include <algorithm>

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

// The mark every placeholder ad carries, so that nobody takes it for the game.
constexpr const char* kAdMark = "広告 AD";

// The text drawn in the middle of ad: the mark, and on an interstitial a line on how to close it.
std::string adLabel(const AdOnScreen& ad) {
  if (ad.kind == "interstitial") return std::string(kAdMark) + "\n全画面広告 (interstitial)\n右上の × で閉じる";
  return kAdMark;
}

// The height of the label's lines for ad, in pixels.
float adLabelPx(const AdOnScreen& ad) {
  if (ad.kind == "interstitial") return std::max(16.0f, ad.rect.w * 0.05f);
  return std::clamp(ad.rect.h * 0.4f, 10.0f, 40.0f);
}

}  // namespace

void drawAds(SDL_Renderer* r, TextPainter& texts, const std::vector<AdOnScreen>& ads) {
  for (const AdOnScreen& ad : ads) {  // in the order they stack
    const bool interstitial = ad.kind == "interstitial";
    fillRect(r, ad.rect, interstitial ? kCover : kPanel);
    if (!interstitial) outlineRect(r, ad.rect, kPanelBorder, std::clamp(ad.rect.h * 0.03f, 1.0f, 3.0f));
    texts.drawCentred(adLabel(ad), ad.rect, adLabelPx(ad), interstitial ? kCoverText : kPanelText, true);
    if (interstitial && ad.closeButton.w > 0) {
      const Rect& button = ad.closeButton;
      fillRect(r, button, kButton);
      outlineRect(r, button, kButtonMark, std::max(2.0f, button.w * 0.05f));
      texts.drawCentred("×", button, button.h * 0.7f, kButtonMark, true);
    }
  }
}

}  // namespace escape
