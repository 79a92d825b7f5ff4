#pragma once
// The player's finger between the game and the ads on screen, the same on every device. A
// backend only turns its own events into press, move, release and cancel (screen pixels, called
// between frames, in the order they happened); once a frame, before World::frame, nextFrame()
// gives the world its touches.
//
// - The game sees one phase a frame, in order, so a press and a release that arrive between two
//   frames are still a tap. Runs of moves fold into the last; at most kMaxWaiting events wait
//   (beyond it the oldest gives way).
// - A gesture belongs to what its press lands on, judged against the ads on screen in the frame
//   the press reaches: one that begins on an ad, or anywhere while an interstitial shows, stays
//   with the ads to its end; one pressed and released on the interstitial's close button closes
//   the interstitial.
// - A press while the game still holds a gesture (its release was lost) ends that gesture,
//   cancelled, in a frame of its own first.
// - A finger that is down on the game when an interstitial comes up (no release of it has
//   arrived by the frame that first finds the interstitial) is cancelled for the game: the
//   player no longer sees what a release would touch. The rest of the gesture is the ad's, and
//   its release on the close button does not close the ad (the press was not aimed at it). A
//   gesture that ended before then reaches the game whole, as the player made it.
#include <cstddef>
#include <vector>

#include "ads.h"
#include "finger_input.h"
#include "math.h"
#include "touch_input.h"

namespace escape {

class AdTouchRouter : public FingerInput {
 public:
  static constexpr std::size_t kMaxWaiting = 64;

  // ads must outlive the router; it is asked what is on screen as each event is routed.
  explicit AdTouchRouter(AdService& ads) : ads_(ads) {}

  // The finger goes down at p.
  void press(Vec2 p) override { push(Phase::Press, p); }
  // The finger moves to p.
  void move(Vec2 p) override { push(Phase::Move, p); }
  // The finger lifts at p and the gesture ends.
  void release(Vec2 p) override { push(Phase::Release, p); }
  // The gesture is broken off (the window or page went away); the game sees it cancelled.
  void cancel() override { push(Phase::Cancel, {}); }

  // The world's touches for the next frame: routes one waiting event against the ads now on
  // screen and reports the game's finger as FingerFeed does.
  std::vector<Touch> nextFrame();
  // A gesture is in progress or events wait: frames should keep coming.
  bool busy() const { return route_ != Route::None || !queue_.empty(); }
  // Events not yet routed.
  std::size_t waiting() const { return queue_.size(); }

 private:
  enum class Phase { Press, Move, Release, Cancel };
  enum class Route { None, Game, Ad, CloseButton };
  struct Event {
    Phase phase;
    Vec2 p;
  };
  void push(Phase phase, Vec2 p);
  void route(const Event& e);
  const AdOnScreen* interstitial(const std::vector<AdOnScreen>& ads) const;
  // The finger has lifted, or a new press came, since the gesture now routed.
  bool gestureEndWaiting() const;

  AdService& ads_;
  std::vector<Event> queue_;  // oldest first; a few at a time, kMaxWaiting at most
  FingerFeed feed_;
  Route route_ = Route::None;
};

}  // namespace escape
