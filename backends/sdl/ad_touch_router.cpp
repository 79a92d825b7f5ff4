/*
 * Turns finger events into touches for the game, with one owner per gesture. press() picks the
 * owner, which holds until release() or cancel(), except that an interstitial appearing midway
 * moves the gesture from game to ad. The game's events wait in pending_, and nextFrame() passes at
 * most one per call to feed_, which supplies the frame's touches.
 */
#include "sdl/ad_touch_router.h"

#include "sdl/ad_layout.h"

namespace escape {

bool AdTouchRouter::interstitialShown(Rect* rect) const {
  for (const auto& ad : ads_.onScreen())
    if (ad.kind == "interstitial") {
      if (rect) *rect = ad.rect;
      return true;
    }
  return false;
}

void AdTouchRouter::queue(TouchPhase phase, Vec2 p) {
  // Moves between two frames fold into the last one; every other phase is kept.
  if (phase == TouchPhase::Moved && !pending_.empty() && pending_.back().phase == TouchPhase::Moved) {
    // A press, three moves and a lift between two frames become three entries, so they take three
    // frames to deliver instead of five.
    pending_.back().position = p;
    return;
  }
  pending_.push_back({phase, p});
}

void AdTouchRouter::press(Vec2 p) {
  if (owner_ != Owner::None) return;
  Rect interstitial;
  if (interstitialShown(&interstitial)) {
    owner_ = Owner::Ad;
    onCloseButton_ = interstitialCloseButton(interstitial).contains(p);
    return;
  }
  for (const auto& ad : ads_.onScreen())
    if (ad.rect.contains(p)) {
      owner_ = Owner::Ad;
      onCloseButton_ = false;
      return;
    }
  owner_ = Owner::Game;
  queue(TouchPhase::Began, p);
}

void AdTouchRouter::takeFromGameIfCovered() {
  if (owner_ != Owner::Game || !interstitialShown()) return;
  // The interstitial covers the game: what the game already holds is cancelled, the rest of
  // the gesture belongs to the ad.
  pending_.clear();
  // The queue just cleared may have held a Began the feed never saw; then there is nothing to
  // cancel.
  if (feed_.down()) feed_.cancel();
  owner_ = Owner::Ad;
  // Lifting over the button must not close an interstitial that the finger was not pressed on.
  onCloseButton_ = false;
}

void AdTouchRouter::move(Vec2 p) {
  takeFromGameIfCovered();
  if (owner_ == Owner::Game) queue(TouchPhase::Moved, p);
}

void AdTouchRouter::release(Vec2 p) {
  takeFromGameIfCovered();
  if (owner_ == Owner::Game) queue(TouchPhase::Ended, p);
  if (owner_ == Owner::Ad && onCloseButton_) {
    Rect interstitial;
    // Looked up afresh, since the interstitial may have gone or changed size since the press.
    if (interstitialShown(&interstitial) && interstitialCloseButton(interstitial).contains(p)) ads_.closeInterstitial();
  }
  owner_ = Owner::None;
  onCloseButton_ = false;
}

void AdTouchRouter::cancel() {
  if (owner_ == Owner::Game) queue(TouchPhase::Canceled, {});
  owner_ = Owner::None;
  onCloseButton_ = false;
}

std::vector<Touch> AdTouchRouter::nextFrame() {
  takeFromGameIfCovered();
  if (!pending_.empty()) {
    Pending e = pending_.front();
    pending_.pop_front();
    switch (e.phase) {
      case TouchPhase::Began: feed_.press(e.position); break;
      case TouchPhase::Moved: feed_.move(e.position); break;
      case TouchPhase::Ended: feed_.release(e.position); break;
      case TouchPhase::Canceled:
        if (feed_.down()) feed_.cancel();
        break;
      case TouchPhase::Stationary: break;
    }
  }
  return feed_.nextFrame();
}

}  // namespace escape
