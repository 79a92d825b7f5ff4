#include "platform/frame_pacer.h"

#include <gtest/gtest.h>

namespace escape {
namespace {

constexpr double kRest = FramePacer::kRestIntervalMs;
constexpr int kStill = FramePacer::kStillFramesToRest;

// Runs n frames of the same kind and returns the wait the last one asked for.
double run(FramePacer& p, int n, bool changed, bool busy) {
  double wait = -1;
  for (int i = 0; i < n; ++i) wait = p.next(changed, busy);
  return wait;
}

TEST(FramePacer, RestsOnlyAfterEnoughStillFramesAndWakesOnAnyChange) {
  struct Case {
    const char* what;
    bool changed, busy;  // the frames that come after the game has come to rest
    double wait;
    bool resting;
  };
  const Case cases[] = {
      {"a frame that draws wakes it", true, false, 0, false},
      {"a finger on the game wakes it", false, true, 0, false},
      {"a still frame keeps it resting", false, false, kRest, true},
  };
  for (const auto& c : cases) {
    FramePacer p;
    EXPECT_EQ(run(p, kStill - 1, false, false), 0) << c.what << ": rests a frame too early";
    EXPECT_FALSE(p.resting()) << c.what;
    EXPECT_EQ(p.next(false, false), kRest) << c.what << ": does not rest after " << kStill << " still frames";
    EXPECT_EQ(p.next(c.changed, c.busy), c.wait) << c.what;
    EXPECT_EQ(p.resting(), c.resting) << c.what;
  }
}

TEST(FramePacer, StillnessIsCountedAfresh) {
  FramePacer p;
  run(p, kStill, false, false);
  p.wake();  // a touch, a resize, the page shown again
  EXPECT_FALSE(p.resting());
  EXPECT_EQ(run(p, kStill - 1, false, false), 0);
  EXPECT_EQ(p.next(false, false), kRest);
  // A gesture held still (a finger resting on a button) never lets it rest.
  EXPECT_EQ(run(p, kStill * 3, false, true), 0);
  // Nor does a picture that changes every other frame.
  for (int i = 0; i < kStill * 3; ++i) EXPECT_EQ(p.next(i % 2 == 0, false), 0) << "frame " << i;
}

TEST(FramePacer, AnimationFramesRunAtTheGamesFrameRate) {
  struct Case {
    const char* what;
    double sinceLast;  // ms
    int rate;
    bool due;
  };
  const Case cases[] = {
      {"a 60 Hz display runs a 60 Hz game every frame", 16.7, 60, true},
      {"a display frame that comes early still counts", 13.0, 60, true},
      {"a 120 Hz display runs a 60 Hz game every other frame", 8.3, 60, false},
      {"and then the next one", 16.6, 60, true},
      {"a 30 Hz game on a 60 Hz display skips one", 16.7, 30, false},
      {"no frame rate asked for: every frame", 1.0, 0, true},
      {"a clock that went back runs nothing", -5.0, 60, false},
  };
  for (const auto& c : cases) EXPECT_EQ(FramePacer::due(1000 + c.sinceLast, 1000, c.rate), c.due) << c.what;
}

}  // namespace
}  // namespace escape
