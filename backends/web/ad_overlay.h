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

// The boxes for ads (AdService::onScreen(), in its order; an unknown kind is drawn as a
// rectangle), each interstitial followed by its close button: a square of an eighth of the
// screen width at its top right, a fortieth of the width in from the edges.
std::vector<AdBox> adBoxes(const std::vector<AdOnScreen>& ads, int screenWidth);

// The box a touch at p lands on: the last (topmost) box containing p, or nullptr.
const AdBox* adBoxAt(const std::vector<AdBox>& boxes, Vec2 p);

}  // namespace escape
