/*
 * Manages two medium-rectangle views in one array, where the message's index picks the slot and,
 * in init, also the place on screen. A slot holding 0 has no view, so show, hide and destroy pass
 * over it, as they do an index other than 0 or 1. After destroy, a slot needs init again before it
 * can show anything.
 */
#include "glue/ad_mob_smart_banner_code.h"

#include "glue/ad_units.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace escape {

std::span<const Method> AdMobSmartBannerCode::methods() const {
  static constexpr Method table[] = {
      ESCAPE_METHOD(AdMobSmartBannerCode, init), ESCAPE_METHOD(AdMobSmartBannerCode, show),
      ESCAPE_METHOD(AdMobSmartBannerCode, hide), ESCAPE_METHOD(AdMobSmartBannerCode, destroy)};
  return table;
}

void AdMobSmartBannerCode::init(int index) {
  // Checked before the cast below: -1 as a std::size_t would be a huge index.
  if (index < 0 || index > 1) return;
  World& w = world();
  AdPosition where = index == 0 ? AdPosition::Center : AdPosition::Bottom;
  // A reference, so the new id lands in the slot that the other methods read.
  AdId& v = bannerView[static_cast<std::size_t>(index)];
  v = adService(w).createBanner(adUnitId(w, "ad_unit_rectangle"), AdSize::MediumRectangle, where);
  adService(w).loadBanner(v);
  adService(w).hideBanner(v);
}

void AdMobSmartBannerCode::show(int index) {
  if (index >= 0 && index <= 1 && bannerView[static_cast<std::size_t>(index)])
    adService(world()).showBanner(bannerView[static_cast<std::size_t>(index)]);
}

void AdMobSmartBannerCode::hide(int index) {
  if (index >= 0 && index <= 1 && bannerView[static_cast<std::size_t>(index)])
    adService(world()).hideBanner(bannerView[static_cast<std::size_t>(index)]);
}

void AdMobSmartBannerCode::destroy(int index) {
  if (index < 0 || index > 1 || !bannerView[static_cast<std::size_t>(index)]) return;
  adService(world()).destroyBanner(bannerView[static_cast<std::size_t>(index)]);
  bannerView[static_cast<std::size_t>(index)] = 0;
}

}  // namespace escape
