#pragma once
// The ads as the page draws them over the game: one marked placeholder per ad on screen, and the
// close button of a shown interstitial. Rectangles are the game's screen pixels (top-left origin).
#include <vector>

#include "platform/ads.h"

namespace escape {

struct AdBox {
  enum class Kind { Banner, Rectangle, Interstitial, CloseButton };
  Kind kind = Kind::Banner;
  Rect rect;
  friend bool operator==(const AdBox&, const AdBox&) = default;
};

// The boxes for ads (AdService::onScreen(), in its order: the topmost last; an unknown kind is
// drawn as a rectangle), each interstitial followed by its close button.
std::vector<AdBox> adBoxes(const std::vector<AdOnScreen>& ads);

}  // namespace escape
