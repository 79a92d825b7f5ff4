/*
 * Ad views here are flags in a map: creating adds a View, loading marks it loaded, showing takes
 * effect only on a loaded one, and destroying erases it. Banners and interstitials share the map
 * and one id counter, so an id names a single view of either kind. The list of ads to draw is
 * worked out from these flags on request, and closing an interstitial reports back to its creator.
 */
#include "placeholder_ads.h"

#include "ad_layout.h"

namespace escape {

// Gives nullptr for an id never created or already destroyed; callers then record the call and
// change nothing.
PlaceholderAds::View* PlaceholderAds::find(AdId id) {
  auto it = views_.find(id);
  return it == views_.end() ? nullptr : &it->second;
}

AdId PlaceholderAds::createBanner(const std::string& unitId, AdSize size, AdPosition position) {
  AdId id = next_++;
  views_[id] = View{false, size, position};
  calls_.push_back("createBanner " + std::to_string(id) + " " + unitId);
  return id;
}

void PlaceholderAds::loadBanner(AdId id) {
  calls_.push_back("loadBanner " + std::to_string(id));
  if (auto* v = find(id)) v->loaded = true;
}

void PlaceholderAds::showBanner(AdId id) {
  calls_.push_back("showBanner " + std::to_string(id));
  // A show that comes before the load is dropped, not remembered: create, show, load leaves the
  // banner hidden until another show.
  if (auto* v = find(id); v && v->loaded) v->shown = true;
}

void PlaceholderAds::hideBanner(AdId id) {
  calls_.push_back("hideBanner " + std::to_string(id));
  if (auto* v = find(id)) v->shown = false;
}

void PlaceholderAds::destroyBanner(AdId id) {
  calls_.push_back("destroyBanner " + std::to_string(id));
  views_.erase(id);
}

AdId PlaceholderAds::createInterstitial(const std::string& unitId, std::function<void()> onClosed) {
  AdId id = next_++;
  View v;
  v.interstitial = true;
  v.onClosed = std::move(onClosed);
  views_[id] = std::move(v);
  calls_.push_back("createInterstitial " + std::to_string(id) + " " + unitId);
  return id;
}

void PlaceholderAds::loadInterstitial(AdId id) {
  calls_.push_back("loadInterstitial " + std::to_string(id));
  if (auto* v = find(id)) v->loaded = true;
}

bool PlaceholderAds::isInterstitialLoaded(AdId id) const {
  auto it = views_.find(id);
  return it != views_.end() && it->second.loaded && !it->second.used;
}

void PlaceholderAds::showInterstitial(AdId id) {
  calls_.push_back("showInterstitial " + std::to_string(id));
  if (auto* v = find(id); v && v->loaded && !v->used) v->shown = true;
}

void PlaceholderAds::destroyInterstitial(AdId id) {
  calls_.push_back("destroyInterstitial " + std::to_string(id));
  views_.erase(id);
}

Rect PlaceholderAds::gameArea() const {
  const Rect screen{0, 0, static_cast<float>(w_), static_cast<float>(h_)};
  return area_.w > 0 && area_.h > 0 ? area_ : screen;
}

std::vector<AdOnScreen> PlaceholderAds::onScreen() const {
  std::vector<AdOnScreen> out;
  const Rect screen{0, 0, static_cast<float>(w_), static_cast<float>(h_)};
  // Two passes put interstitials last whatever their ids: interstitial 1 and banner 2 come out as
  // 2, 1.
  for (const auto& [id, v] : views_)
    if (v.shown && !v.interstitial)
      out.push_back({id, v.size == AdSize::Banner ? "banner" : "rectangle", adViewRect(v.size, v.position, gameArea())});
  for (const auto& [id, v] : views_)  // the whole screen, bars and all, above every view
    if (v.shown && v.interstitial)
      out.push_back({id, "interstitial", screen, interstitialCloseButton(screen, pixelsPerDp(gameArea()))});
  return out;
}

bool PlaceholderAds::closeInterstitial() {
  // The map is ordered by id, so one call closes just the shown interstitial with the lowest id.
  for (auto& [id, v] : views_)
    if (v.interstitial && v.shown) {
      // The flags change before onClosed runs, so a handler that asks finds this view closed and
      // no longer loaded.
      v.shown = false;
      v.used = true;  // an interstitial is shown at most once
      calls_.push_back("closeInterstitial " + std::to_string(id));
      if (v.onClosed) v.onClosed();
      return true;
    }
  return false;
}

}  // namespace escape
