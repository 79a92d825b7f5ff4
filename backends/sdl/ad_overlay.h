#pragma once
// Draws the placeholder ads over the game, above everything: banners and rectangles as light
// panels marked "広告 AD", an interstitial as a dark full-screen panel with its mark and the
// close button the player taps. Screen pixels.
#include <SDL.h>

#include <vector>

#include "platform/ads.h"
#include "sdl/text_painter.h"

namespace escape {

// Draws ads in order (AdService::onScreen(): the topmost last) on renderer, their labels
// through texts.
void drawAds(SDL_Renderer* renderer, TextPainter& texts, const std::vector<AdOnScreen>& ads);

}  // namespace escape
