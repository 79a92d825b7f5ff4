// The steps a window or a page hands the world: a display's jitter gives one step again and
// again, the world's clock keeps with the wall clock, a change of pace is taken at once.
#include "session/frame_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace escape {
namespace {

TEST(FrameSteps, ASteadyDisplayGivesOneStepAndTheClockKeepsWithTheWallClock) {
  struct Case {
    const char* what;
    std::vector<double> real;  // seconds between frames
    float steady;              // the step most frames get
  };
  const Case cases[] = {
      {"60 Hz with jitter", {0.0166, 0.0168, 0.0167, 0.0165, 0.0169, 0.0166, 0.0167, 0.0168}, 1.0f / 60.0f},
      {"a resting page", {0.0800, 0.0803, 0.0798, 0.0801, 0.0797, 0.0802}, 0.08f},
      {"30 Hz", {0.0333, 0.0334, 0.0333, 0.0333, 0.0335}, 0.0333f},
  };
  for (const Case& c : cases) {
    FrameSteps steps;
    double wall = 0, game = 0;
    int steady = 0;
    for (double s : c.real) {
      const float step = steps.next(s, 0.1);
      wall += s;
      game += step;
      if (step == c.steady) ++steady;
      EXPECT_LE(std::fabs(wall - game), FrameSteps::kTolerance + 1e-7) << c.what;
    }
    EXPECT_GE(steady, static_cast<int>(c.real.size()) - 1) << c.what;
  }
}

TEST(FrameSteps, AChangeOfPaceIsTakenAtOnceAndAStallIsCut) {
  FrameSteps steps;
  EXPECT_EQ(steps.next(0.0167, 0.1), 1.0f / 60.0f);
  // What 1/60 s left of the 16.7 ms comes with the next step, in whole microseconds.
  EXPECT_EQ(steps.next(0.0500, 0.1), 0.050033f);
  EXPECT_EQ(steps.next(3.0, 0.1), 0.1f);   // a stall counts as the longest step
  EXPECT_EQ(steps.next(-1.0, 0.1), 0.0f);  // a clock that went back, as none
}

}  // namespace
}  // namespace escape
