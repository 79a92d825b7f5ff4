#pragma once
// The one way into a world from outside it, between and for its frames: the finger's events
// (through the ad touch router, which decides between the game and the ads), the pause notice,
// the screen's size, the player closing the interstitial, and each frame's step, with the file
// loads that finished before it. Every backend and the script runner hand their inputs in here
// (and the HTTP client and clock the world was made with are the session's, answered_http.h,
// session_clock.h), so a recorder attached here sees all a frame consumes, and a replay that
// hands the recorded inputs in here drives the same router and the same world.
#include <functional>

#include "platform/ad_touch_router.h"
#include "platform/finger_input.h"
#include "platform/math.h"
#include "session/answered_app.h"
#include "session/session_recorder.h"

namespace escape {

class World;
class AdService;

class SessionSeam : public FingerInput {
 public:
  // world and ads must outlive the seam; app: the world's answered application (null: none).
  SessionSeam(World& world, AdService& ads, AnsweredApp* app = nullptr);

  // Where what passes is written down (null: nowhere); it must outlive its use here.
  void setRecorder(SessionRecorder* recorder) { recorder_ = recorder; }
  // Called with the new size after the world's screen changed size (the placeholder ads follow).
  void setOnResize(std::function<void(int, int)> onResize) { onResize_ = std::move(onResize); }

  // ---- between frames, in the order they happened (screen pixels, kept to a quarter pixel)
  void press(Vec2 p) override;
  void move(Vec2 p) override;
  void release(Vec2 p) override;
  void cancel() override;
  // The application's pause (true) or resume (false) notice.
  void setPaused(bool paused);
  // The screen's new size in pixels; nothing when it is the size the world has.
  void setScreenSize(int width, int height);
  // The player closes the interstitial that shows (not through a touch); false when none shows.
  bool closeInterstitial();

  // ---- once a frame: the world's next frame of dt seconds.
  void frame(float dt);

  // A gesture is in progress or finger events wait for their frames.
  bool busy() const { return router_.busy(); }
  // The game's finger went down, up or was cancelled in the last frame.
  bool touchedLastFrame() const { return touched_; }

 private:
  World& world_;
  AdService& ads_;
  AnsweredApp* app_;
  AdTouchRouter router_;
  SessionRecorder* recorder_ = nullptr;
  bool touched_ = false;
  std::function<void(int, int)> onResize_;
};

}  // namespace escape
