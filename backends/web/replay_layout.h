#pragma once
// Where a replay's picture sits on the page: the recording's screen at its own size in the
// canvas (whatever it was: a phone's, a window's), CSS scaling the canvas so that the screen is
// as large as the window takes it at its aspect, centred, with bars on the two other sides.
#include "web/screen_layout.h"

namespace escape {

// The layout for a window of cssWidth x cssHeight CSS pixels showing a screen of width x height
// pixels: the canvas' backing store is scaled so that the game's screen is exactly that size.
ScreenLayout fitRecordedScreen(float cssWidth, float cssHeight, int width, int height);

}  // namespace escape
