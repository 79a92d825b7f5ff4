#pragma once
// Where the parts of a placeholder ad go: its label and, on an interstitial, the close button
// the player taps to dismiss it. Screen pixels, top-left origin.
#include <string>

#include "platform/ads.h"
#include "platform/math.h"

namespace escape {

// The mark every placeholder ad carries, so that nobody takes it for the game.
inline constexpr const char* kAdMark = "広告 AD";

// The close button of an interstitial covering ad: a square in its top-right corner, at least
// 48 pixels across, inset from both edges.
Rect interstitialCloseButton(Rect ad);

// The text drawn in the middle of ad: the mark, and on an interstitial a line on how to close it.
std::string adLabel(const AdOnScreen& ad);

// The height of the label's lines for ad, in pixels.
float adLabelPx(const AdOnScreen& ad);

}  // namespace escape
