/*
 * Turns uneven frame times into repeated steps where it can.
 */
#include "session/frame_steps.h"

#include <algorithm>
#include <cmath>

namespace escape {

float FrameSteps::next(double seconds, double most) {
  // The negated test turns NaN into 0 as well.
  if (!(seconds > 0)) seconds = 0;
  seconds = std::min(seconds, most);
  const double owed = seconds + carried_;
  float step;
  auto near = [owed](float s) { return std::fabs(owed - static_cast<double>(s)) <= kTolerance; };
  if (near(last_)) {
    step = last_;
  } else if (near(kSixtieth)) {
    step = last_ = kSixtieth;
  } else {
    step = static_cast<float>(std::nearbyint(std::clamp(owed, 0.0, most) * 1e6) / 1e6);
    last_ = step;
  }
  // From a carry of 0, 17.0 ms gives a 16.667 ms step and carries 0.333 ms.
  carried_ = owed - static_cast<double>(step);
  return step;
}

}  // namespace escape
