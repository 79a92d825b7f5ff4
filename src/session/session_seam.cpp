/*
 * Gives each input both to the recorder, if one is attached, and to the router or the world. frame
 * lets the application go first, hands the router's touches to the world and runs it, and tells
 * the recorder last, because a checkpoint reads the world as the frame left it.
 */
#include "session/session_seam.h"

#include <algorithm>
#include <cmath>

#include "platform/ads.h"
#include "platform/world.h"
#include "session/recording_format.h"

namespace escape {

namespace {
Vec2 kept(Vec2 p) { return {recordedCoordinate(p.x), recordedCoordinate(p.y)}; }
}  // namespace

SessionSeam::SessionSeam(World& world, AdService& ads, AnsweredApp* app)
    : world_(world), ads_(ads), app_(app), router_(ads) {}

void SessionSeam::press(Vec2 p) {
  // Rounded before it goes either way, so that a replay presses at the very point the router got
  // here.
  p = kept(p);
  if (recorder_) recorder_->finger({FingerPhase::Press, p});
  router_.press(p);
}

void SessionSeam::move(Vec2 p) {
  p = kept(p);
  if (recorder_) recorder_->finger({FingerPhase::Move, p});
  router_.move(p);
}

void SessionSeam::release(Vec2 p) {
  p = kept(p);
  if (recorder_) recorder_->finger({FingerPhase::Release, p});
  router_.release(p);
}

void SessionSeam::cancel() {
  if (recorder_) recorder_->finger({FingerPhase::Cancel, {}});
  router_.cancel();
}

void SessionSeam::setPaused(bool paused) {
  if (recorder_) recorder_->paused(paused);
  world_.setPaused(paused);
}

void SessionSeam::setScreenSize(int width, int height) {
  if (width == world_.screenWidth() && height == world_.screenHeight()) return;
  if (recorder_) recorder_->screenSize(width, height);
  world_.setScreenSize(width, height);
  if (onResize_) onResize_(width, height);
}

bool SessionSeam::closeInterstitial() {
  // Closed first and recorded only on success, since a replay stops as differed when a recorded
  // close finds nothing showing.
  if (!ads_.closeInterstitial()) return false;
  if (recorder_) recorder_->interstitialClosed();
  return true;
}

void SessionSeam::frame(float dt) {
  if (app_) app_->beforeFrame();
  std::vector<Touch> touches = router_.nextFrame();
  // A frame in which the finger went down, up or was cancelled for the game gets a checkpoint.
  touched_ = std::any_of(touches.begin(), touches.end(), [](const Touch& t) {
    return t.phase == TouchPhase::Began || t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  // Moves touches away, so touched_ has to be worked out before this.
  world_.touches().setFrameTouches(std::move(touches));
  world_.frame(dt);
  if (recorder_) recorder_->frameDone(world_, dt, touched_);
}

}  // namespace escape
