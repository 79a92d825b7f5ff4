#pragma once
// When a backend runs the game's next frame. While the picture changes, or a finger is on the
// game, at the display's pace (as often as the game's frame rate asks). Once the picture has
// stood still for a while the game rests: its frames come a few times a second, because a
// program that wakes for every display frame keeps the processor (and in a browser the whole
// frame pipeline) busy even when nothing is drawn. The world still runs every one of those
// frames with the real time that passed, so its timers and delayed calls keep time. A touch, a
// resize or the window or page shown again wakes it to the display's pace at once; so does any
// frame that changes the picture. The browser's page and the desktop window both pace by it.
namespace escape {

class FramePacer {
 public:
  // Frames that draw nothing, with no finger on the game, before the game rests: half a second
  // at 60 frames a second.
  static constexpr int kStillFramesToRest = 30;
  // Milliseconds between the frames of a resting game: 12.5 a second. The first change after a
  // rest is drawn at most this late (and the game's logic sees it no earlier, so a reaction
  // window that opens with it is as long as ever); everything after it comes at the display's
  // pace again. Below the longest step a frame may take (0.1 s), so a resting game keeps time.
  static constexpr double kRestIntervalMs = 80;

  // Whether an animation frame at now (ms) runs the game, the last frame having run at last: a
  // game that asks for fewer frames a second than the display shows skips some (4 ms of slack
  // keep a 60 Hz game on every frame of a 60 Hz display). targetFrameRate 0 or less: every one.
  static bool due(double now, double last, int targetFrameRate);

  // After a frame that ran: changed when it drew something, busy while a finger is on the game
  // or touches wait for their frame. Returns the milliseconds until the next frame, 0 for the
  // display's next animation frame.
  double next(bool changed, bool busy);
  // Something may change the picture (a touch, a resize, the page shown again): the next frames
  // come at the display's pace.
  void wake() { still_ = 0; }
  bool resting() const { return still_ >= kStillFramesToRest; }

 private:
  int still_ = 0;  // frames in a row that drew nothing while no finger was down
};

}  // namespace escape
