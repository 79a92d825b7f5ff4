#pragma once
// Turns SDL's mouse and touch-screen events into one finger's gestures on a FingerInput (the
// session's seam in front of the ad touch router):
// left button down = press, motion while down = move, up = release; a drag that leaves the
// window ends there, as a release on the edge it crossed. Touch-screen fingers work the same
// way (the first finger down only, in window pixels). Mouse events that SDL makes up from
// touches are ignored, so a touch is never seen twice.
#include <SDL.h>

#include "platform/math.h"
#include "platform/finger_input.h"
#include "sdl/window_metrics.h"

namespace escape {

class PointerEvents {
 public:
  // router must outlive this.
  explicit PointerEvents(FingerInput& router) : router_(router) {}

  // Feeds event to the router when it is a pointer event or the pointer leaving the window;
  // other events are ignored. window is the window's size now.
  void handle(const SDL_Event& event, const WindowMetrics& window);
  // Breaks off the gesture in progress (the window was minimised or hidden).
  void cancel();

 private:
  enum class Device { None, Mouse, Finger };
  void begin(Device device, Vec2 p, const WindowMetrics& window);
  void moveTo(Vec2 p, const WindowMetrics& window);
  void end(Vec2 p, const WindowMetrics& window);

  FingerInput& router_;
  Device device_ = Device::None;
  SDL_FingerID finger_ = 0;
  bool leftWindow_ = false;  // the gesture ended at the edge; the rest of it is ignored
  Vec2 last_;                // the last point of the gesture, window coordinates
};

}  // namespace escape
