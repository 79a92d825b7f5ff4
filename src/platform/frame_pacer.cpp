/*
 * Times frames from elapsed milliseconds and a count of still frames.
 */
#include "frame_pacer.h"

namespace escape {

bool FramePacer::due(double now, double last, int targetFrameRate) {
  // At 30 the threshold is about 29.3 ms, so 16.7 waits and 33.3 runs.
  return targetFrameRate <= 0 || now - last >= 1000.0 / targetFrameRate - 4.0;
}

double FramePacer::next(bool changed, bool busy) {
  if (changed || busy) {
    still_ = 0;
    return 0;
  }
  if (still_ < kStillFramesToRest) ++still_;
  return resting() ? kRestIntervalMs : 0;
}

}  // namespace escape
