#pragma once
// The local date and time a recorded session's world reads: the clock at the session's start,
// moved on by the world's own time, so that a replay reads what the recording read wherever and
// whenever it runs.
#include "platform/date_time.h"
#include "platform/frame_clock.h"

namespace escape {

class SessionClock : public DateTimeSource {
 public:
  explicit SessionClock(LocalDateTime start) : start_(start) {}
  // The world's clock whose time moves this one on; until then it reads the start.
  void follow(const FrameClock* clock) { clock_ = clock; }
  LocalDateTime now() const override;

 private:
  LocalDateTime start_;
  const FrameClock* clock_ = nullptr;
};

// t moved on by seconds (whole seconds; the calendar's days, months and leap years kept).
LocalDateTime addSeconds(LocalDateTime t, long long seconds);

}  // namespace escape
