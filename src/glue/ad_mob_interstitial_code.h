#pragma once
// The full-screen interstitial ad: "init", "show", "destroy". It tells the hub when a new one
// has been requested (false) and when the player has closed one (true).
#include "platform/ads.h"
#include "platform/component.h"

namespace escape {

class AdMobInterstitialCode : public Component {
 public:
  void init();
  void show();
  void destroy();
  // The ad service's closed event; runs on the main thread.
  void HandleOnAdClosed();
  std::span<const Method> methods() const override;

  AdId interstitial = 0;  // 0 when there is none
};

}  // namespace escape
