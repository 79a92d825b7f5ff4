/*
 * Follows one gesture at a time from SDL's events and passes it to the router as a press, moves
 * and one ending. handle() filters events by device and finger, then calls begin(), moveTo() or
 * end(). device_ says who owns the gesture, and leftWindow_ that its release was already sent
 * while the button or finger is still down. Each press is therefore closed once, by a release or a
 * cancel, before the next press goes out.
 */
#include "sdl/pointer_events.h"

namespace escape {

namespace {

Vec2 fingerPoint(const SDL_TouchFingerEvent& e, const WindowMetrics& window) {
  // SDL gives touch positions as fractions of the window.
  return {e.x * static_cast<float>(window.windowWidth), e.y * static_cast<float>(window.windowHeight)};
}

}  // namespace

void PointerEvents::begin(Device device, Vec2 p, const WindowMetrics& window) {
  // A press while the same device is still marked down means its release was lost: the old
  // gesture ends where it was last seen.
  if (device_ != Device::None && !leftWindow_) router_.release(window.toScreen(last_));
  device_ = device;
  leftWindow_ = false;
  last_ = p;
  router_.press(window.toScreen(p));
}

void PointerEvents::moveTo(Vec2 p, const WindowMetrics& window) {
  // Coming back into the window does not resume the drag; it takes a new press.
  if (leftWindow_) return;
  if (!window.inside(p)) {
    router_.release(window.toScreen(window.edgePoint(p)));
    leftWindow_ = true;
    return;
  }
  last_ = p;
  router_.move(window.toScreen(p));
}

void PointerEvents::end(Vec2 p, const WindowMetrics& window) {
  // A gesture that already ended at the edge only has its state reset here, without a second
  // release.
  if (!leftWindow_) router_.release(window.toScreen(window.inside(p) ? p : window.edgePoint(p)));
  device_ = Device::None;
  leftWindow_ = false;
}

void PointerEvents::handle(const SDL_Event& event, const WindowMetrics& window) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
      // Once the finger's drag has left the window the mouse may take over; the finger's later
      // events then fail the device check.
      if (device_ == Device::Finger && !leftWindow_) return;
      begin(Device::Mouse, {static_cast<float>(event.button.x), static_cast<float>(event.button.y)}, window);
      return;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID || device_ != Device::Mouse) return;
      moveTo({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}, window);
      return;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
      if (device_ != Device::Mouse) return;
      end({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}, window);
      return;
    case SDL_FINGERDOWN:
      // Only the first finger counts, and no finger while the mouse drags.
      if (device_ != Device::None && !leftWindow_) return;
      // Replaces the id of a finger that left the window, so that finger's remaining events no
      // longer match.
      finger_ = event.tfinger.fingerId;
      begin(Device::Finger, fingerPoint(event.tfinger, window), window);
      return;
    case SDL_FINGERMOTION:
      if (device_ != Device::Finger || event.tfinger.fingerId != finger_) return;
      moveTo(fingerPoint(event.tfinger, window), window);
      return;
    case SDL_FINGERUP:
      if (device_ != Device::Finger || event.tfinger.fingerId != finger_) return;
      end(fingerPoint(event.tfinger, window), window);
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_LEAVE && device_ == Device::Mouse && !leftWindow_) {
        // The leave event carries no position, so the last known point stands in for it.
        router_.release(window.toScreen(window.edgePoint(last_)));
        leftWindow_ = true;
      }
      return;
    default:
      return;
  }
}

void PointerEvents::cancel() {
  if (device_ != Device::None && !leftWindow_) router_.cancel();
  device_ = Device::None;
  leftWindow_ = false;
}

}  // namespace escape
