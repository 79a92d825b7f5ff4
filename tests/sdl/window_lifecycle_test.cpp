/*
 * Feeds a fixed sequence of SDL events to a single lifecycle object and checks what each one
 * reports, so a step's expected answer depends on the steps before it.
 */
#include "sdl/window_lifecycle.h"

#include <gtest/gtest.h>

namespace escape {
namespace {

SDL_Event windowEvent(Uint8 id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = id;
  return e;
}

SDL_Event appEvent(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

TEST(WindowLifecycle, MinimisedOrHiddenPausesOnceAndRestoredResumesOnce) {
  WindowLifecycle life;
  struct Step {
    SDL_Event event;
    // True means the event paused the game, false that it resumed it, and nullopt that the state
    // did not change. Hiding and then minimising is not counted twice: one SHOWN ends the pause.
    std::optional<bool> change;
  } steps[] = {
      {windowEvent(SDL_WINDOWEVENT_SHOWN), std::nullopt},  // already running
      {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), std::nullopt},
      {windowEvent(SDL_WINDOWEVENT_HIDDEN), true},
      {windowEvent(SDL_WINDOWEVENT_MINIMIZED), std::nullopt},  // already paused
      {windowEvent(SDL_WINDOWEVENT_EXPOSED), std::nullopt},
      {windowEvent(SDL_WINDOWEVENT_SHOWN), false},
      {windowEvent(SDL_WINDOWEVENT_RESTORED), std::nullopt},
      {windowEvent(SDL_WINDOWEVENT_MINIMIZED), true},
      {windowEvent(SDL_WINDOWEVENT_RESTORED), false},
      {appEvent(SDL_APP_WILLENTERBACKGROUND), true},
      {appEvent(SDL_APP_DIDENTERFOREGROUND), false},
  };
  int i = 0;
  for (const auto& s : steps) {
    // The trace number is the zero-based row in steps.
    SCOPED_TRACE(i++);
    EXPECT_EQ(life.onEvent(s.event), s.change);
  }
  EXPECT_FALSE(life.paused());
}

}  // namespace
}  // namespace escape
