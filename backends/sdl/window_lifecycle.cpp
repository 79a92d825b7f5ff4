/*
 * Reduces SDL's window and app events to changes of one paused flag. onEvent() maps an event to a
 * wanted state and answers only when that differs from the current one, so minimised followed by
 * hidden pauses once.
 */
#include "sdl/window_lifecycle.h"

namespace escape {

std::optional<bool> WindowLifecycle::onEvent(const SDL_Event& event) {
  std::optional<bool> wanted;
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN: wanted = true; break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_SHOWN: wanted = false; break;
      default: break;
    }
  } else if (event.type == SDL_APP_WILLENTERBACKGROUND) {
    wanted = true;
  } else if (event.type == SDL_APP_DIDENTERFOREGROUND) {
    wanted = false;
  }
  if (!wanted || *wanted == paused_) return std::nullopt;
  paused_ = *wanted;
  return paused_;
}

}  // namespace escape
