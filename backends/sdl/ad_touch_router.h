#pragma once
// Decides who gets each gesture of the first finger: the game, or the ads on screen. A gesture
// that starts on an ad, or anywhere while an interstitial shows, stays with the ads to its end,
// so the game never sees it; one pressed and released on the interstitial's close button closes
// the interstitial. The game's gestures reach it one phase per frame, in order, so a press and
// release that arrive between two frames are still a tap. Points are screen pixels.
#include <deque>
#include <vector>

#include "platform/ads.h"
#include "platform/math.h"
#include "platform/touch_input.h"

namespace escape {

class AdTouchRouter {
 public:
  // ads must outlive the router; it is asked what is on screen at each press.
  explicit AdTouchRouter(AdService& ads) : ads_(ads) {}

  // The finger goes down at p; ignored while a gesture is already in progress.
  void press(Vec2 p);
  // The finger moves to p (ignored with no gesture in progress).
  void move(Vec2 p);
  // The finger lifts at p and the gesture ends.
  void release(Vec2 p);
  // The gesture is broken off (the window went away); the game sees it cancelled.
  void cancel();

  // The game's touches for the next frame (at most one new phase each frame). A game gesture
  // still going when an interstitial comes up is cancelled; the rest of it goes to the ad.
  std::vector<Touch> nextFrame();
  // A gesture is in progress, whoever has it.
  bool down() const { return owner_ != Owner::None; }

 private:
  enum class Owner { None, Game, Ad };
  struct Pending {
    TouchPhase phase;
    Vec2 position;
  };
  bool interstitialShown(Rect* rect = nullptr) const;
  // A game gesture under an interstitial that came up is cancelled and handed to the ad.
  void takeFromGameIfCovered();
  void queue(TouchPhase phase, Vec2 p);

  AdService& ads_;
  FingerFeed feed_;
  std::deque<Pending> pending_;
  Owner owner_ = Owner::None;
  bool onCloseButton_ = false;  // an ad gesture that began on the interstitial's close button
};

}  // namespace escape
