/*
 * Turns the ads on screen into a flat list of boxes, keeping their order.
 */
#include "web/ad_overlay.h"

namespace escape {

std::vector<AdBox> adBoxes(const std::vector<AdOnScreen>& ads) {
  std::vector<AdBox> out;
  for (const auto& ad : ads) {
    AdBox box;
    box.rect = ad.rect;
    if (ad.kind == "banner") box.kind = AdBox::Kind::Banner;
    else if (ad.kind == "interstitial") box.kind = AdBox::Kind::Interstitial;
    else box.kind = AdBox::Kind::Rectangle;
    out.push_back(box);
    // Pushed right after its interstitial, so it comes later in the order; a width of zero adds
    // none.
    if (box.kind == AdBox::Kind::Interstitial && ad.closeButton.w > 0)
      out.push_back({AdBox::Kind::CloseButton, ad.closeButton});
  }
  return out;
}

}  // namespace escape
