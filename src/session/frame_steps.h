#pragma once
// The step each frame of a window or a page hands the world. A display's frames come at a
// steady rate with a little jitter (16.6, 16.8, 16.7 ms...); the step is the last one again
// whenever the real time since the last frame, with what was carried over, is within a
// millisecond of it, and the difference is carried to the next frame, so the world's clock
// keeps with the wall clock to a millisecond. A steady run of frames then has one step (a
// recording writes it as a count). A step within a millisecond of 1/60 s is 1/60 s exactly, as
// escape-headless's. Any other step is the real time, in whole microseconds.
namespace escape {

class FrameSteps {
 public:
  // Seconds a step may differ from the last one and still be taken as it.
  static constexpr double kTolerance = 0.001;
  // The step of a 60 Hz display.
  static constexpr float kSixtieth = 1.0f / 60.0f;

  // The step for a frame that came seconds after the last (clamped to 0 and most).
  float next(double seconds, double most);

 private:
  float last_ = kSixtieth;
  double carried_ = 0;  // real time not yet handed to the world (negative: handed ahead of it)
};

}  // namespace escape
