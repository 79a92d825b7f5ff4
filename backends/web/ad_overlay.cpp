/*
 * Turns the ads on screen into boxes and finds the one under a touch. List order is stacking
 * order, which both functions rely on.
 */
#include "web/ad_overlay.h"

#include <cmath>

namespace escape {

std::vector<AdBox> adBoxes(const std::vector<AdOnScreen>& ads, int screenWidth) {
  std::vector<AdBox> out;
  const float w = static_cast<float>(screenWidth);
  for (const auto& ad : ads) {
    AdBox box;
    box.rect = ad.rect;
    if (ad.kind == "banner") box.kind = AdBox::Kind::Banner;
    else if (ad.kind == "interstitial") box.kind = AdBox::Kind::Interstitial;
    else box.kind = AdBox::Kind::Rectangle;
    out.push_back(box);
    if (box.kind == AdBox::Kind::Interstitial) {
      // For a screen 400 wide the button is 50 square with a margin of 10.
      const float side = std::round(w / 8), margin = std::round(w / 40);
      const Rect& r = ad.rect;
      out.push_back({AdBox::Kind::CloseButton, {r.x + r.w - margin - side, r.y + margin, side, side}});
    }
  }
  return out;
}

const AdBox* adBoxAt(const std::vector<AdBox>& boxes, Vec2 p) {
  // Searching from the back lets a close button win over the interstitial pushed before it. The
  // pointer refers into boxes.
  for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
    if (it->rect.contains(p)) return &*it;
  return nullptr;
}

}  // namespace escape
