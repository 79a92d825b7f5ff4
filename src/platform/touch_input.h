#pragma once
// The touches of the current frame, as the backend reports them, and the multi-touch switch.
// Positions are screen pixels with the origin at the top left.
#include <vector>

#include "math.h"

namespace escape {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;
};

class TouchInput {
 public:
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int i) const { return touches_[static_cast<std::size_t>(i)]; }
  // The backend sets the frame's touches before World::frame; the world clears them after it.
  void setFrameTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
  void clear() { touches_.clear(); }
  bool multiTouchEnabled() const { return multiTouch_; }
  void setMultiTouchEnabled(bool on) { multiTouch_ = on; }

 private:
  std::vector<Touch> touches_;
  bool multiTouch_ = false;
};

// Turns finger events into one touch per frame, the way a phone reports them: the phase of the
// event queued for the frame, else Stationary while the finger is down, else no touch.
// Backends and the headless runner feed it; it keeps at most one pending phase.
class FingerFeed {
 public:
  void press(Vec2 p) { queue(TouchPhase::Began, p); down_ = true; }
  void move(Vec2 p) { queue(TouchPhase::Moved, p); }
  void release(Vec2 p) { queue(TouchPhase::Ended, p); down_ = false; }
  void cancel() { queue(TouchPhase::Canceled, pos_); down_ = false; }
  bool down() const { return down_; }
  Vec2 position() const { return pos_; }
  // The touches for the next frame (consumes the queued phase).
  std::vector<Touch> nextFrame() {
    if (pending_) {
      pending_ = false;
      return {Touch{0, phase_, pos_}};
    }
    if (down_) return {Touch{0, TouchPhase::Stationary, pos_}};
    return {};
  }

 private:
  void queue(TouchPhase ph, Vec2 p) {
    phase_ = ph;
    pos_ = p;
    pending_ = true;
  }
  bool down_ = false, pending_ = false;
  TouchPhase phase_ = TouchPhase::Began;
  Vec2 pos_;
};

}  // namespace escape
