/*
 * Mirrors a set of tuning values from the platform's settings service into per-world class-level
 * fields. Nothing is read at start-up itself: start() leaves a callback with the service, and each
 * notice runs HandleRemoteUpdate(), which rewrites the whole set in one pass.
 */
#include "data/remote_settings_code.h"

#include "platform/game_object.h"
#include "platform/remote_settings.h"
#include "platform/world.h"

namespace escape {

RemoteSettingsCode::Statics& RemoteSettingsCode::statics(World& w) { return w.state<Statics>(); }

void RemoteSettingsCode::start() {
  RemoteSettings* service = world().services().remoteSettings;
  // Without a service the fields keep their initial zeros; the fallbacks written in
  // HandleRemoteUpdate(), such as 7 or 999, never reach them.
  if (!service) return;
  // The notice finds this component again by its object's handle: never a component that is gone.
  World* w = &world();
  ObjectId self = object().id();
  service->onUpdated([w, self] {
    if (GameObject* o = w->resolve(self))
      if (auto* c = o->get<RemoteSettingsCode>()) c->HandleRemoteUpdate();
  });
}

void RemoteSettingsCode::HandleRemoteUpdate() {
  // Dereferenced without a null check, because the subscription in start() exists only when the
  // service does; a new caller has to ensure the same.
  const RemoteSettings& r = *world().services().remoteSettings;
  Statics& s = statics(world());
  s._iOSTrapCenterCount = r.getInt("iOSTrapCenterCount", 7);
  s._iOSTrapCenterCountRand = r.getInt("iOSTrapCenterCountRand", 2);
  s._iOSTrapRefleshCount = r.getInt("iOSTrapRefleshCount", 3);
  s._iOSTrapTime = r.getFloat("iOSTrapTime", 0.5f);
  s._iOSInterstitialCount = r.getInt("iOSInterstitialCount", 30);
  s._iOSReviewToHint = r.getInt("iOSReviewToHint", 0);
  s._iOSReviewToHintCount = r.getInt("iOSReviewToHintCount", 0);
  s._iOSReviewMoveCount = r.getInt("iOSReviewMoveCount", 999);
  s._iOSOsusume = r.getInt("iOSOsusume", 0);
  s._iOSRetention = r.getInt("iOSRetention", 0);
  s._AndroidTrapCenterCount = r.getInt("AndroidTrapCenterCount", 7);
  s._AndroidTrapCenterCountRand = r.getInt("AndroidTrapCenterCountRand", 2);
  s._AndroidTrapRefleshCount = r.getInt("AndroidTrapRefleshCount", 3);
  s._AndroidTrapTime = r.getFloat("AndroidTrapTime", 0.5f);
  s._AndroidInterstitialCount = r.getInt("AndroidInterstitialCount", 30);
  s._AndroidReviewToHint = r.getInt("AndroidReviewToHint", 0);
  s._AndroidReviewToHintCount = r.getInt("AndroidReviewToHintCount", 0);
  s._AndroidReviewMoveCount = r.getInt("AndroidReviewMoveCount", 999);
  s._AndroidOsusume = r.getInt("AndroidOsusume", 0);
  s._AndroidRetention = r.getInt("AndroidRetention", 0);
  // Set after the copies, so a reader that sees 12345 finds all values filled. Later updates write
  // the same number, so it does not count them.
  s.updateFinish = 12345;
}

}  // namespace escape
