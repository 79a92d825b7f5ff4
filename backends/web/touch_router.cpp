/*
 * Queues finger events and plays them out one per frame, with route_ remembering from the press
 * where the gesture goes. push() only stores; nextFrame() takes an event, route() directs it, and
 * the feed then reports the touch, even on frames without an event.
 */
#include "web/touch_router.h"

#include <algorithm>

#include "web/ad_overlay.h"

namespace escape {

void TouchRouter::push(Phase phase, Vec2 p) {
  if (queue_.size() >= kMaxWaiting) {
    auto move = std::find_if(queue_.begin(), queue_.end(), [](const Event& e) { return e.phase == Phase::Move; });
    queue_.erase(move != queue_.end() ? move : queue_.begin());
  }
  queue_.push_back({phase, p});
}

std::vector<Touch> TouchRouter::nextFrame(AdService& ads, int screenWidth) {
  if (!queue_.empty()) {
    Event e = queue_.front();
    queue_.pop_front();
    // Stops at the first event that is not a move: Move, Move, Release gives the second move this
    // frame and the release in the next.
    while (e.phase == Phase::Move && !queue_.empty() && queue_.front().phase == Phase::Move) {
      e = queue_.front();
      queue_.pop_front();
    }
    route(e, ads, screenWidth);
  }
  return feed_.nextFrame();
}

void TouchRouter::route(const Event& e, AdService& ads, int screenWidth) {
  switch (e.phase) {
    case Phase::Press: {
      if (route_ == Route::Game) {
        // A press while the game's finger is still down: end that gesture this frame, press next.
        feed_.cancel();
        route_ = Route::None;
        // Back at the front, the press keeps its place ahead of its own moves and release.
        queue_.push_front(e);
        return;
      }
      const auto boxes = adBoxes(ads.onScreen(), screenWidth);
      const AdBox* hit = adBoxAt(boxes, e.p);
      if (!hit) {
        route_ = Route::Game;
        feed_.press(e.p);
      } else {
        route_ = hit->kind == AdBox::Kind::CloseButton ? Route::CloseButton : Route::Ad;
      }
      break;
    }
    case Phase::Move:
      if (route_ == Route::Game) feed_.move(e.p);
      break;
    case Phase::Release:
      if (route_ == Route::Game) {
        feed_.release(e.p);
      } else if (route_ == Route::CloseButton) {
        // Looked up again because the ads on screen can differ from those at the press; a finger
        // released off the button closes nothing.
        const auto boxes = adBoxes(ads.onScreen(), screenWidth);
        const AdBox* hit = adBoxAt(boxes, e.p);
        if (hit && hit->kind == AdBox::Kind::CloseButton) ads.closeInterstitial();
      }
      route_ = Route::None;
      break;
    case Phase::Cancel:
      if (route_ == Route::Game) feed_.cancel();
      route_ = Route::None;
      break;
  }
}

}  // namespace escape
