#pragma once
// Follows whether the player can see the game: a window minimised or hidden (or, on a phone,
// an app sent to the background) pauses it; restored or shown again resumes it.
#include <SDL.h>

#include <optional>

namespace escape {

class WindowLifecycle {
 public:
  // The change event makes: true to pause, false to resume; nothing when it changes nothing.
  std::optional<bool> onEvent(const SDL_Event& event);
  bool paused() const { return paused_; }

 private:
  bool paused_ = false;
};

}  // namespace escape
