#pragma once
// What the ad wrappers share: the world's ad service and the ad unit ids, which are build
// settings ("ad_unit_banner", "ad_unit_rectangle", "ad_unit_interstitial").
#include <string>

#include "platform/ads.h"
#include "platform/world.h"

namespace escape {

inline AdService& adService(World& w) { return *w.services().ads; }

inline std::string adUnitId(World& w, const char* setting) { return w.config().setting(setting, std::string("placeholder-") + setting); }

}  // namespace escape
