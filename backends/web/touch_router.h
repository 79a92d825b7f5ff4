#pragma once
// The page's finger events turned into the world's touches, one phase a frame as a phone reports
// them. Events arrive between frames, often several at once (a quick tap's press and release in
// one frame); they wait in order and each frame takes one, so the game sees every press and
// every release. Runs of moves collapse into the last. A gesture that begins on an ad never
// reaches the game; one that begins and ends on the interstitial's close button closes it.
#include <deque>
#include <vector>

#include "platform/ads.h"
#include "platform/touch_input.h"

namespace escape {

class TouchRouter {
 public:
  enum class Phase { Press, Move, Release, Cancel };
  // Events kept waiting at most; beyond it the oldest moves go first, then the oldest events.
  static constexpr std::size_t kMaxWaiting = 64;

  // Queues one event of the first finger at p, the game's screen pixels. Called by the page's
  // event handlers between frames.
  void push(Phase phase, Vec2 p);
  // The touches for the next frame: takes one waiting event (a run of moves as one), routes it
  // against the ads now on screen (closing the interstitial when its close button is tapped),
  // and reports the finger as FingerFeed does. Called once a frame before World::frame.
  std::vector<Touch> nextFrame(AdService& ads, int screenWidth);
  // True while the current gesture goes to the game.
  bool gameGesture() const { return route_ == Route::Game; }
  // Events not yet handed to the world.
  std::size_t waiting() const { return queue_.size(); }

 private:
  enum class Route { None, Game, Ad, CloseButton };
  struct Event {
    Phase phase;
    Vec2 p;
  };
  void route(const Event& e, AdService& ads, int screenWidth);

  std::deque<Event> queue_;
  FingerFeed feed_;
  Route route_ = Route::None;
};

}  // namespace escape
