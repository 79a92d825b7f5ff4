#pragma once
// Where a backend hands the player's finger between frames: the ad touch router, or the seam in
// front of it that also records what passes. Points are screen pixels, origin top left, in the
// order the events happened.
#include "math.h"

namespace escape {

class FingerInput {
 public:
  virtual ~FingerInput() = default;
  // The finger goes down at p.
  virtual void press(Vec2 p) = 0;
  // The finger moves to p.
  virtual void move(Vec2 p) = 0;
  // The finger lifts at p and the gesture ends.
  virtual void release(Vec2 p) = 0;
  // The gesture is broken off (the window or page went away).
  virtual void cancel() = 0;
};

}  // namespace escape
