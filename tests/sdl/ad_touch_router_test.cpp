/*
 * Checks how pointer events are shared out between the game and the ads on screen. Each test feeds
 * presses, moves and releases to a router built on a PlaceholderAds, then pulls out what the game
 * would see with nextFrame. Where a gesture starts decides who owns it, and an interstitial coming
 * up takes a running one away from the game. Closing an interstitial takes effect in the release
 * itself, without waiting for a frame.
 */
#include "sdl/ad_touch_router.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/placeholder_ads.h"
#include "sdl/ad_layout.h"

namespace escape {
namespace {

// The phases the game sees over the next n frames (frames without a touch are skipped).
std::vector<TouchPhase> phases(AdTouchRouter& router, int frames = 6) {
  // A held finger may be reported as Stationary between changes. Dropping those lets a test list
  // just the changes, however many frames pass.
  std::vector<TouchPhase> out;
  for (int i = 0; i < frames; ++i)
    for (const Touch& t : router.nextFrame())
      if (t.phase != TouchPhase::Stationary) out.push_back(t.phase);
  return out;
}

bool closed(const PlaceholderAds& ads) {
  // rfind with position 0 matches only at the start of the entry, so whatever follows the call's
  // name does not matter.
  return std::any_of(ads.calls().begin(), ads.calls().end(), [](const std::string& c) { return c.rfind("closeInterstitial", 0) == 0; });
}

struct AdTouchRouterTest : ::testing::Test {
  // Declared before the router, which is built from it: members are constructed in this order.
  PlaceholderAds ads{720, 1280};
  AdTouchRouter router{ads};
  void showBanner() {
    AdId id = ads.createBanner("unit", AdSize::Banner, AdPosition::Bottom);
    ads.loadBanner(id);
    ads.showBanner(id);
  }
  Rect showInterstitial() {
    AdId id = ads.createInterstitial("unit", [] {});
    ads.loadInterstitial(id);
    ads.showInterstitial(id);
    // Takes the last view on screen, the one just shown; tests use its rectangle to locate the
    // close button.
    return ads.onScreen().back().rect;
  }
};

TEST_F(AdTouchRouterTest, TheGameSeesEachPhaseInItsOwnFrameEvenWhenTheyArriveTogether) {
  // All four events arrive before the first frame is read. Two moves become one, so three frames
  // carry Began, Moved to (120, 100) and Ended, and the fourth is empty.
  router.press({100, 100});
  router.move({110, 100});
  router.move({120, 100});  // folds into the move before it
  router.release({120, 100});
  std::vector<Touch> frame1 = router.nextFrame(), frame2 = router.nextFrame(), frame3 = router.nextFrame(),
                     frame4 = router.nextFrame();
  ASSERT_EQ(frame1.size(), 1u);
  EXPECT_EQ(frame1[0].phase, TouchPhase::Began);
  EXPECT_EQ(frame1[0].position, (Vec2{100, 100}));
  ASSERT_EQ(frame2.size(), 1u);
  EXPECT_EQ(frame2[0].phase, TouchPhase::Moved);
  EXPECT_EQ(frame2[0].position, (Vec2{120, 100}));
  ASSERT_EQ(frame3.size(), 1u);
  EXPECT_EQ(frame3[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(frame4.empty());
}

TEST_F(AdTouchRouterTest, ABannerTouchIsKeptFromTheGameButTouchesBesideItAreNot) {
  showBanner();
  const Rect banner = ads.onScreen().front().rect;
  router.press(banner.centre());
  router.move({banner.centre().x, 100});  // dragging off the banner stays the banner's
  router.release({banner.centre().x, 100});
  EXPECT_TRUE(phases(router).empty());

  // The banner's hold ends with its release, so a new press elsewhere is the game's again.
  router.press({100, 100});
  router.release({100, 100});
  EXPECT_EQ(phases(router), (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
}

TEST_F(AdTouchRouterTest, WhileAnInterstitialShowsNoTouchReachesTheGame) {
  showInterstitial();
  router.press({100, 600});
  router.release({100, 600});
  EXPECT_TRUE(phases(router).empty());
  EXPECT_FALSE(closed(ads));
}

TEST_F(AdTouchRouterTest, TheCloseButtonClosesTheInterstitialOnlyWhenPressedAndReleasedOnIt) {
  const Rect button = interstitialCloseButton(showInterstitial());
  router.press(button.centre());
  router.release({100, 600});  // slid off the button: not a click
  EXPECT_FALSE(closed(ads));
  router.press({100, 600});
  router.release(button.centre());  // released on it but pressed elsewhere
  EXPECT_FALSE(closed(ads));

  router.press(button.centre());
  router.release(button.centre());
  EXPECT_TRUE(closed(ads));
  EXPECT_TRUE(ads.onScreen().empty());
  // The ad is gone by now, so anything queued from the three gestures would come out here.
  EXPECT_TRUE(phases(router).empty());
}

TEST_F(AdTouchRouterTest, AGameDragIsCancelledWhenAnInterstitialComesUp) {
  router.press({100, 100});
  // Reads a single frame, so the game already has its Began when the ad comes up.
  EXPECT_EQ(phases(router, 1), (std::vector<TouchPhase>{TouchPhase::Began}));
  showInterstitial();
  router.move({150, 100});
  router.release({150, 100});
  // The game gets one Canceled in place of the move and the release, so its drag does not end as a
  // normal one.
  EXPECT_EQ(phases(router), (std::vector<TouchPhase>{TouchPhase::Canceled}));
  EXPECT_FALSE(router.down());
}

TEST_F(AdTouchRouterTest, CancelEndsTheGamesGesture) {
  router.press({100, 100});
  router.cancel();
  // The press was still unread when cancel came, yet the game gets both phases, in order, and
  // never a Canceled without its Began.
  EXPECT_EQ(phases(router), (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Canceled}));
  // Events after the cancel without a new press are ignored.
  router.move({120, 100});
  router.release({120, 100});
  EXPECT_TRUE(phases(router).empty());
}

}  // namespace
}  // namespace escape
