/*
 * Holds one interstitial at a time and keeps the hub told of its state. init requests the ad and
 * sends false; the service's closed callback leads to HandleOnAdClosed, which sends true. Closing
 * does not clear the id, so destroy has to run before init will request another ad.
 */
#include "glue/ad_mob_interstitial_code.h"

#include "glue/ad_units.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace escape {

std::span<const Method> AdMobInterstitialCode::methods() const {
  static constexpr Method table[] = {ESCAPE_METHOD(AdMobInterstitialCode, init),
                                     ESCAPE_METHOD(AdMobInterstitialCode, show),
                                     ESCAPE_METHOD(AdMobInterstitialCode, destroy),
                                     ESCAPE_METHOD(AdMobInterstitialCode, HandleOnAdClosed)};
  return table;
}

void AdMobInterstitialCode::init() {
  // While an ad is held this also skips the message below, so the hub is not told false again.
  if (interstitial) return;
  World& w = world();
  // The closed event finds this component again through its object's handle: it must never
  // reach a wrapper that is gone.
  ObjectId self = object().id();
  // Captured as a plain pointer, so the world must outlive the callback.
  World* wp = &w;
  interstitial = adService(w).createInterstitial(adUnitId(w, "ad_unit_interstitial"), [wp, self] {
    if (GameObject* o = wp->resolve(self))
      if (auto* c = o->get<AdMobInterstitialCode>()) c->HandleOnAdClosed();
  });
  adService(w).loadInterstitial(interstitial);
  w.sendMessage("System/MainProcessCode", "setInterstitialClosed", false);
}

void AdMobInterstitialCode::show() {
  // An ad that is not loaded yet is skipped; the call neither waits nor retries.
  if (interstitial && adService(world()).isInterstitialLoaded(interstitial)) adService(world()).showInterstitial(interstitial);
}

void AdMobInterstitialCode::destroy() {
  if (!interstitial) return;
  adService(world()).destroyInterstitial(interstitial);
  interstitial = 0;
}

void AdMobInterstitialCode::HandleOnAdClosed() {
  world().sendMessage("System/MainProcessCode", "setInterstitialClosed", true);
}

}  // namespace escape
