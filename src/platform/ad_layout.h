#pragma once
// Where placeholder ads stand, and what a finger at a point lands on. Every backend draws the
// ads and routes touches from these rectangles, so an ad is the same size and in the same place,
// and its close button as easy to hit, everywhere. Screen pixels, top-left origin.
//
// Sizes are in dp, a phone's density-independent pixel: the game plays as a phone screen
// 360 dp across, so one dp is the short side of the game's area (the 9:16 rectangle the camera
// draws the game in) over 360: 2 pixels at 720 x 1280, 3 at 1080 x 1920, and on a landscape
// desktop window the game's height / 16 * 9 / 360, whatever the bars beside it.
#include <vector>

#include "ads.h"
#include "math.h"

namespace escape {

// The game's area is this many dp across its short side.
inline constexpr float kGameShortSideDp = 360;
// A finger needs this much to hit a button: the interstitial's close button is this many dp
// square, set this many dp in from the interstitial's top and right edges.
inline constexpr float kCloseButtonDp = 48, kCloseButtonInsetDp = 12;

// Pixels per dp for a game drawn in area (an empty area counts as one pixel a dp).
float pixelsPerDp(Rect area);

// Where a banner or rectangle view of size stands in the game's area: 320 x 50 or 300 x 250 dp,
// centred across, at the bottom or the centre.
Rect adViewRect(AdSize size, AdPosition position, Rect area);

// The close button of an interstitial covering rect, for a game of pixelsPerDp: a square of
// kCloseButtonDp in its top-right corner, kCloseButtonInsetDp in from both edges.
Rect interstitialCloseButton(Rect interstitial, float pixelsPerDp);

// The ad a finger at p lands on: the topmost of ads (AdService::onScreen(), topmost last) whose
// rectangle holds p, or nullptr.
const AdOnScreen* adAt(const std::vector<AdOnScreen>& ads, Vec2 p);

}  // namespace escape
