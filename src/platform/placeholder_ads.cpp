/*
 * Imitates an ad service in memory, with flags and rectangles instead of real ads. A create call
 * issues an id, load marks the view ready, show puts it in onScreen(), and closeInterstitial()
 * plays the player's part by ending a shown interstitial and running its callback. Create, load,
 * show, hide and destroy calls are logged in calls_ even when the id is unknown or nothing
 * changes.
 */
#include "placeholder_ads.h"

namespace escape {

PlaceholderAds::View* PlaceholderAds::find(AdId id) {
  auto it = views_.find(id);
  return it == views_.end() ? nullptr : &it->second;
}

AdId PlaceholderAds::createBanner(const std::string& unitId, AdSize size, AdPosition position) {
  // Banners and interstitials draw from one counter and share views_, so an id names a single view
  // of either kind.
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
  // A show before the load is logged but not remembered; the caller must show again after loading.
  if (auto* v = find(id); v && v->loaded) v->shown = true;
}

void PlaceholderAds::hideBanner(AdId id) {
  calls_.push_back("hideBanner " + std::to_string(id));
  // The view stays loaded, so it can be shown again without another load.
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
  // Loading again does not clear used, so a closed interstitial stays unavailable and the next one
  // needs a new id.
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

Rect PlaceholderAds::rectOf(const View& v) const {
  const Rect screen{0, 0, static_cast<float>(w_), static_cast<float>(h_)};
  if (v.interstitial) return screen;  // an interstitial takes the whole screen, bars and all
  // An area without width or height falls back to the whole screen.
  const Rect a = area_.w > 0 && area_.h > 0 ? area_ : screen;
  // Sizes scale with the area's width: at 720 by 1280 dp is 2, so a bottom banner is 640 by 100 at
  // x 40, y 1180 from the area's corner.
  float dp = a.w / 360.0f;
  float w = (v.size == AdSize::Banner ? 320.0f : 300.0f) * dp;
  float h = (v.size == AdSize::Banner ? 50.0f : 250.0f) * dp;
  float x = a.x + (a.w - w) / 2;
  float y = a.y + (v.position == AdPosition::Bottom ? a.h - h : (a.h - h) / 2);
  return {x, y, w, h};
}

std::vector<AdOnScreen> PlaceholderAds::onScreen() const {
  std::vector<AdOnScreen> out;
  for (const auto& [id, v] : views_)
    if (v.shown)
      out.push_back({id, v.interstitial ? "interstitial" : (v.size == AdSize::Banner ? "banner" : "rectangle"), rectOf(v)});
  return out;
}

bool PlaceholderAds::closeInterstitial() {
  for (auto& [id, v] : views_)
    if (v.interstitial && v.shown) {
      v.shown = false;
      v.used = true;  // an interstitial is shown at most once
      calls_.push_back("closeInterstitial " + std::to_string(id));
      // Runs after the flags and the log are updated, so the callback already finds this
      // interstitial closed and used.
      if (v.onClosed) v.onClosed();
      return true;
    }
  return false;
}

}  // namespace escape
