#pragma once
// The advertising service: banner and rectangle views, and interstitials. A view is shown only
// between show and hide; what is on screen is reported so that placeholders can be drawn and
// touches that land on an ad are kept from the game.
#include <functional>
#include <string>
#include <vector>

#include "math.h"

namespace escape {

enum class AdSize { Banner, MediumRectangle };  // 320 x 50 dp, 300 x 250 dp
enum class AdPosition { Bottom, Center };
using AdId = int;  // 0: none

// An ad on screen: its kind and its rectangle in screen pixels (top-left origin).
struct AdOnScreen {
  AdId id = 0;
  std::string kind;  // "banner", "rectangle", "interstitial"
  Rect rect;
  Rect closeButton;  // an interstitial's close button (ad_layout.h); empty for the others
};

class AdService {
 public:
  virtual ~AdService() = default;
  virtual AdId createBanner(const std::string& unitId, AdSize size, AdPosition position) = 0;
  virtual void loadBanner(AdId id) = 0;
  virtual void showBanner(AdId id) = 0;
  virtual void hideBanner(AdId id) = 0;
  virtual void destroyBanner(AdId id) = 0;
  // onClosed runs on the main thread, between frames, when the player closes the interstitial.
  virtual AdId createInterstitial(const std::string& unitId, std::function<void()> onClosed) = 0;
  virtual void loadInterstitial(AdId id) = 0;
  virtual bool isInterstitialLoaded(AdId id) const = 0;
  virtual void showInterstitial(AdId id) = 0;
  virtual void destroyInterstitial(AdId id) = 0;

  // Where the game is drawn on the screen, in screen pixels (top-left origin): views stand
  // inside it and are sized from its width, as on a phone whose screen is the game. The world
  // tells it whenever the camera's area changes (a window that is not 9:16 has bars beside or
  // above the game). Services that place their views themselves may ignore it.
  virtual void setGameArea(const Rect& /*pixels*/) {}

  // The ads on screen in the order they stack, the topmost last (an interstitial covers the
  // views).
  virtual std::vector<AdOnScreen> onScreen() const = 0;
  // The player closes the interstitial that shows; false when none does.
  virtual bool closeInterstitial() = 0;
};

}  // namespace escape
