#pragma once
// The frame clock: simulated time advanced by World::frame, and the frame-rate settings that the
// game asks for (the backend reads them to pace its loop).
#include <cstdint>

namespace escape {

struct FrameClock {
  double time = 0;               // scaled seconds since the world began
  float deltaTime = 0;           // this frame's scaled step, seconds
  float unscaledDeltaTime = 0;   // this frame's real step, seconds
  float timeScale = 1;           // multiplier from real to scaled time
  int targetFrameRate = -1;      // frames per second the game asks for; -1: the backend's choice
  int vSyncCount = 1;            // 0: no vertical sync
  std::int64_t frameCount = 0;   // frames begun so far (the first frame is 1)
};

}  // namespace escape
