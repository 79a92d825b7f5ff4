/*
 * Keeps the id of one banner view, which doubles as the sign that it exists: init fills it, show
 * and hide do nothing while it is 0, and destroy sets it back to 0, so a repeated destroy does
 * nothing.
 */
#include "glue/ad_mob_banner_code.h"

#include "glue/ad_units.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace escape {

std::span<const Method> AdMobBannerCode::methods() const {
  static constexpr Method table[] = {ESCAPE_METHOD(AdMobBannerCode, init), ESCAPE_METHOD(AdMobBannerCode, show),
                                     ESCAPE_METHOD(AdMobBannerCode, hide), ESCAPE_METHOD(AdMobBannerCode, destroy)};
  return table;
}

void AdMobBannerCode::init() {
  World& w = world();
  view = adService(w).createBanner(adUnitId(w, "ad_unit_banner"), AdSize::Banner, AdPosition::Bottom);
  adService(w).loadBanner(view);
  // Hidden straight after the load request, so the banner waits for a show message.
  adService(w).hideBanner(view);
}

void AdMobBannerCode::show() {
  if (view) adService(world()).showBanner(view);
}

void AdMobBannerCode::hide() {
  if (view) adService(world()).hideBanner(view);
}

void AdMobBannerCode::destroy() {
  if (!view) return;
  adService(world()).destroyBanner(view);
  view = 0;
}

}  // namespace escape
