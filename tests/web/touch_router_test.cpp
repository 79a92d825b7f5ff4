/*
 * Drives the touch router with queued pointer events and reads back, frame by frame, what the game
 * would see. Events wait in the router until nextFrame hands them on, which also compares them
 * with the ads on screen: a gesture that starts on an ad is kept from the game, and a full tap on
 * a close button closes the interstitial. The last test checks the ad boxes and hit test on their
 * own.
 */
#include "web/touch_router.h"

#include <gtest/gtest.h>

#include "platform/placeholder_ads.h"
#include "web/ad_overlay.h"

namespace escape {
namespace {

constexpr int kW = 720, kH = 1280;

class TouchRouterTest : public ::testing::Test {
 protected:
  // The phases the game sees over the next n frames ("-" for no touch).
  std::string frames(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
      auto t = router.nextFrame(ads, kW);
      if (!out.empty()) out += ' ';
      if (t.empty()) {
        out += '-';
        continue;
      }
      // Set only on frames that carry a touch, so after trailing "-" frames it still holds the
      // last position the game saw.
      last = t[0].position;
      switch (t[0].phase) {
        case TouchPhase::Began: out += "began"; break;
        case TouchPhase::Moved: out += "moved"; break;
        case TouchPhase::Stationary: out += "still"; break;
        case TouchPhase::Ended: out += "ended"; break;
        case TouchPhase::Canceled: out += "canceled"; break;
      }
    }
    return out;
  }
  AdId showInterstitial() {
    // The callback counts closings, which lets a test tell a real close from a tap that was merely
    // swallowed.
    AdId id = ads.createInterstitial("unit", [this] { ++closed; });
    ads.loadInterstitial(id);
    ads.showInterstitial(id);
    return id;
  }

  PlaceholderAds ads{kW, kH};
  TouchRouter router;
  Vec2 last;
  int closed = 0;
};

TEST_F(TouchRouterTest, AQuickTapWithinOneFrameStillGivesThePressAndTheRelease) {
  router.push(TouchRouter::Phase::Press, {100, 200});
  // Both events arrive before any frame, yet they are spread over two, so the game gets to see the
  // press before the release.
  router.push(TouchRouter::Phase::Release, {100, 200});
  EXPECT_EQ(frames(3), "began ended -");
  EXPECT_EQ(last, (Vec2{100, 200}));
}

TEST_F(TouchRouterTest, RunsOfMovesCollapseIntoTheLastAndTheFingerStaysDownBetweenEvents) {
  router.push(TouchRouter::Phase::Press, {0, 0});
  EXPECT_EQ(frames(2), "began still");
  // Five moves wait here and one frame uses them up, reporting only the last position, x = 50.
  for (int i = 1; i <= 5; ++i) router.push(TouchRouter::Phase::Move, {10.0f * i, 0});
  EXPECT_EQ(frames(1), "moved");
  EXPECT_EQ(last, (Vec2{50, 0}));
  router.push(TouchRouter::Phase::Move, {60, 0});
  router.push(TouchRouter::Phase::Release, {60, 0});
  router.push(TouchRouter::Phase::Press, {70, 0});
  EXPECT_EQ(frames(4), "moved ended began still");
}

TEST_F(TouchRouterTest, APressWhileTheFingerIsDownEndsTheOldGestureFirst) {
  router.push(TouchRouter::Phase::Press, {0, 0});
  router.push(TouchRouter::Phase::Press, {5, 5});
  // Two events fill three frames: the router adds a cancel for the first finger press before it
  // begins the second.
  EXPECT_EQ(frames(3), "began canceled began");
  EXPECT_EQ(last, (Vec2{5, 5}));
}

TEST_F(TouchRouterTest, AGestureThatBeginsOnAnAdNeverReachesTheGame) {
  AdId banner = ads.createBanner("unit", AdSize::Banner, AdPosition::Bottom);
  ads.loadBanner(banner);
  ads.showBanner(banner);
  const Rect r = ads.onScreen().at(0).rect;
  // The press decides who owns the gesture; later positions do not change that.
  router.push(TouchRouter::Phase::Press, r.centre());
  router.push(TouchRouter::Phase::Move, {r.centre().x, 100});  // dragged off the ad: still the ad's
  router.push(TouchRouter::Phase::Release, {r.centre().x, 100});
  EXPECT_EQ(frames(4), "- - - -");
  router.push(TouchRouter::Phase::Press, {360, 100});  // above the banner
  EXPECT_EQ(frames(1), "began");
}

TEST_F(TouchRouterTest, TheInterstitialClosesOnATapOfItsCloseButtonOnly) {
  showInterstitial();
  const auto boxes = adBoxes(ads.onScreen(), kW);
  // One interstitial yields two boxes, itself and then its close button.
  ASSERT_EQ(boxes.size(), 2u);
  ASSERT_EQ(boxes[1].kind, AdBox::Kind::CloseButton);
  const Vec2 close = boxes[1].rect.centre();

  router.push(TouchRouter::Phase::Press, {360, 640});  // on the ad itself
  router.push(TouchRouter::Phase::Release, {360, 640});
  router.push(TouchRouter::Phase::Press, close);        // pressed on the button, let go elsewhere
  router.push(TouchRouter::Phase::Release, {360, 640});
  EXPECT_EQ(frames(4), "- - - -");
  // Neither gesture may close the ad, since the press and the release must both land on the
  // button.
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(ads.onScreen().size(), 1u);

  router.push(TouchRouter::Phase::Press, close);
  router.push(TouchRouter::Phase::Release, close);
  EXPECT_EQ(frames(2), "- -");
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(ads.onScreen().empty());
  router.push(TouchRouter::Phase::Press, {360, 640});
  EXPECT_EQ(frames(1), "began") << "the game has the screen again";
}

TEST_F(TouchRouterTest, AFloodOfEventsDropsMovesBeforePressesAndReleases) {
  router.push(TouchRouter::Phase::Press, {0, 0});
  // Three times the limit is pushed, so the queue has to shed or merge moves; losing the press or
  // the release would leave the game with a broken gesture.
  for (std::size_t i = 0; i < 3 * TouchRouter::kMaxWaiting; ++i) router.push(TouchRouter::Phase::Move, {1, 1});
  router.push(TouchRouter::Phase::Release, {2, 2});
  EXPECT_LE(router.waiting(), TouchRouter::kMaxWaiting);
  EXPECT_EQ(frames(3), "began moved ended");
}

TEST(AdOverlay, TheCloseButtonSitsInTheInterstitialsTopRightAndWinsOverIt) {
  const std::vector<AdOnScreen> ads = {{1, "banner", {20, 1180, 680, 100}}, {2, "interstitial", {0, 0, 720, 1280}},
                                       {3, "something new", {0, 0, 10, 10}}};
  const auto boxes = adBoxes(ads, 720);
  // Three ads give four boxes, because the close button is inserted directly after its
  // interstitial.
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].kind, AdBox::Kind::Banner);
  EXPECT_EQ(boxes[1].kind, AdBox::Kind::Interstitial);
  // The button is 90 wide with a margin of 18, so at width 720 its left edge is 720 - 18 - 90 =
  // 612.
  EXPECT_EQ(boxes[2], (AdBox{AdBox::Kind::CloseButton, {720 - 18 - 90, 18, 90, 90}}));
  EXPECT_EQ(boxes[3].kind, AdBox::Kind::Rectangle) << "an unknown kind is drawn as a rectangle";
  // The point lies in both the interstitial and the button, and the later box wins.
  EXPECT_EQ(adBoxAt(boxes, {660, 60})->kind, AdBox::Kind::CloseButton);
  EXPECT_EQ(adBoxAt(boxes, {360, 1200})->kind, AdBox::Kind::Interstitial) << "the interstitial covers the banner";
  // Only the banner is passed here, and y = 100 is far above its top at 1180, so there is no hit.
  EXPECT_EQ(adBoxAt(std::vector<AdBox>(boxes.begin(), boxes.begin() + 1), {360, 100}), nullptr);
}

}  // namespace
}  // namespace escape
