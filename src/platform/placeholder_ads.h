#pragma once
// An advertising service with no network: every load succeeds at once, and the views stand
// where real ones would (ad_layout.h: a 320 x 50 dp banner at the bottom, 300 x 250 dp
// rectangles at the centre or the bottom, a full-screen interstitial with its close button),
// inside the game's area (the whole screen until the world names the area). The desktop, web
// and headless builds draw them as marked placeholders; it also records every call for tests.
#include <map>
#include <string>
#include <vector>

#include "ads.h"

namespace escape {

class PlaceholderAds : public AdService {
 public:
  PlaceholderAds(int screenWidth, int screenHeight) : w_(screenWidth), h_(screenHeight) {}
  void setScreenSize(int w, int h) { w_ = w, h_ = h; }
  void setGameArea(const Rect& pixels) override { area_ = pixels; }

  AdId createBanner(const std::string& unitId, AdSize size, AdPosition position) override;
  void loadBanner(AdId id) override;
  void showBanner(AdId id) override;
  void hideBanner(AdId id) override;
  void destroyBanner(AdId id) override;
  AdId createInterstitial(const std::string& unitId, std::function<void()> onClosed) override;
  void loadInterstitial(AdId id) override;
  bool isInterstitialLoaded(AdId id) const override;
  void showInterstitial(AdId id) override;
  void destroyInterstitial(AdId id) override;
  std::vector<AdOnScreen> onScreen() const override;
  bool closeInterstitial() override;

  // Every call, as "showBanner 3", "createInterstitial 4 <unit>" and so on, in order.
  const std::vector<std::string>& calls() const { return calls_; }

 private:
  struct View {
    bool interstitial = false;
    AdSize size = AdSize::Banner;
    AdPosition position = AdPosition::Bottom;
    bool loaded = false, shown = false, used = false;
    std::function<void()> onClosed;
  };
  // The area the views stand in: the game's, else the whole screen.
  Rect gameArea() const;
  View* find(AdId id);

  int w_, h_;
  Rect area_;  // empty: the whole screen
  AdId next_ = 1;
  std::map<AdId, View> views_;
  std::vector<std::string> calls_;
};

}  // namespace escape
