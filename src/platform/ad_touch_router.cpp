/*
 * Queues finger events and takes at most one from the queue per frame, sending it to the game's
 * feed or to an ad. The press picks the route, and later events of the gesture follow it until
 * release or cancel, unless an interstitial appears and takes the gesture from the game.
 */
#include "ad_touch_router.h"

#include <algorithm>

#include "ad_layout.h"

namespace escape {

void AdTouchRouter::push(Phase phase, Vec2 p) {
  // Only neighbouring moves merge, so presses and releases keep their order.
  if (phase == Phase::Move && !queue_.empty() && queue_.back().phase == Phase::Move) {
    queue_.back().p = p;
    return;
  }
  if (queue_.size() >= kMaxWaiting) queue_.erase(queue_.begin());
  queue_.push_back({phase, p});
}

const AdOnScreen* AdTouchRouter::interstitial(const std::vector<AdOnScreen>& ads) const {
  for (const auto& ad : ads)
    if (ad.kind == "interstitial") return &ad;
  return nullptr;
}

bool AdTouchRouter::gestureEndWaiting() const {
  return std::any_of(queue_.begin(), queue_.end(), [](const Event& e) { return e.phase != Phase::Move; });
}

std::vector<Touch> AdTouchRouter::nextFrame() {
  // A waiting press, release or cancel is handled first, so a tap that already ended reaches the
  // game as a release. Otherwise the game's touch is cancelled, and the finger's remaining events
  // go to the ad.
  if (route_ == Route::Game && !gestureEndWaiting() && interstitial(ads_.onScreen())) {
    feed_.cancel();
    route_ = Route::Ad;
  } else if (!queue_.empty()) {
    const Event e = queue_.front();
    queue_.erase(queue_.begin());
    route(e);
  }
  return feed_.nextFrame();
}

void AdTouchRouter::route(const Event& e) {
  switch (e.phase) {
    case Phase::Press: {
      // The old touch must end before a new one starts, so the press returns to the front of the
      // queue for the next frame.
      if (route_ == Route::Game) {
        feed_.cancel();
        route_ = Route::None;
        queue_.insert(queue_.begin(), e);
        return;
      }
      const auto ads = ads_.onScreen();
      const AdOnScreen* cover = interstitial(ads);
      if (cover) route_ = cover->closeButton.contains(e.p) ? Route::CloseButton : Route::Ad;
      else if (adAt(ads, e.p)) route_ = Route::Ad;
      else {
        route_ = Route::Game;
        feed_.press(e.p);
      }
      return;
    }
    case Phase::Move:
      if (route_ == Route::Game) feed_.move(e.p);
      return;
    case Phase::Release:
      if (route_ == Route::Game) {
        feed_.release(e.p);
      } else if (route_ == Route::CloseButton) {
        const auto ads = ads_.onScreen();
        if (const AdOnScreen* cover = interstitial(ads); cover && cover->closeButton.contains(e.p))
          ads_.closeInterstitial();
      }
      route_ = Route::None;
      return;
    case Phase::Cancel:
      if (route_ == Route::Game) feed_.cancel();
      route_ = Route::None;
      return;
  }
}

}  // namespace escape
