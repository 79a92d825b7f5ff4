// The finger between the game and the ads (ad_touch_router.h), as every backend feeds it: what
// the game sees frame by frame for each way a player's gestures and the ads can meet, and where
// the ads and the interstitial's close button stand on screens of every shape (ad_layout.h).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/ad_layout.h"
#include "platform/ad_touch_router.h"
#include "platform/placeholder_ads.h"

namespace escape {
namespace {

// Drives an AdTouchRouter and placeholder ads with short text scripts, then checks ad geometry
// directly. In a script, finger steps hand events to the router and ad steps act on the ads at
// once; the game's side moves only when a "frames" step asks the router for its next frame. That
// gap lets a script put several events, or an ad, between two frames. Each frame becomes one word,
// so a whole scenario compares as a single string. The layout tests skip the router and read what
// the ads report as on screen.
constexpr int kW = 720, kH = 1280;  // 2 pixels a dp

// One scenario's ads, router and close count. The router is built from the ads, so `ads` has to
// stay declared before `router`: members are constructed in the order they are declared.
struct Routing {
  PlaceholderAds ads{kW, kH};
  AdTouchRouter router{ads};
  int closed = 0;

  void showBanner() {
    AdId id = ads.createBanner("unit", AdSize::Banner, AdPosition::Bottom);
    ads.loadBanner(id);
    ads.showBanner(id);
  }
  void showInterstitial() {
    // The callback captures this Routing, so the object must stay where it is while the
    // interstitial can still close.
    AdId id = ads.createInterstitial("unit", [this] { ++closed; });
    ads.loadInterstitial(id);
    ads.showInterstitial(id);
  }
  // A point of a script: "X Y", or "close" for the middle of the interstitial's close button.
  Vec2 point(std::istringstream& in) {
    // Read as text first, since the word may be "close" rather than a number; only a number is
    // followed by a Y.
    std::string x;
    in >> x;
    if (x == "close") {
      // The button is looked up when the step is read, not when a frame delivers the event. So
      // "press close" needs the interstitial already shown by an earlier step, and "release close"
      // can follow it before any frame has run.
      for (const auto& ad : ads.onScreen())
        if (ad.kind == "interstitial") return ad.closeButton.centre();
      ADD_FAILURE() << "no interstitial to aim at";
      return {};
    }
    float y = 0;
    in >> y;
    return {std::stof(x), y};
  }
  // Runs a script of steps separated by ";": "press X Y", "move X Y", "release X Y", "cancel",
  // "banner" and "interstitial" (shown now), "frames N". Returns what the game saw in the frames
  // run, one word a frame: "began@X,Y", "moved@..", "ended@..", "canceled@..", "still", "-".
  std::string run(const std::string& script) {
    std::string out;
    std::istringstream steps(script);
    for (std::string step; std::getline(steps, step, ';');) {
      std::istringstream in(step);
      std::string op;
      in >> op;
      if (op == "press") router.press(point(in));
      else if (op == "move") router.move(point(in));
      else if (op == "release") router.release(point(in));
      else if (op == "cancel") router.cancel();
      else if (op == "banner") showBanner();
      else if (op == "interstitial") showInterstitial();
      else if (op == "frames") {
        int n = 0;
        in >> n;
        // One call to nextFrame is one frame of the game, and a frame without a touch still adds
        // its "-", so the number of words equals the number of frames asked for.
        for (int i = 0; i < n; ++i) out += (out.empty() ? "" : " ") + seen(router.nextFrame());
      } else ADD_FAILURE() << "unknown step " << step;
    }
    return out;
  }
  // Puts a frame's touches into one word. Only the first touch is looked at, so a second one in
  // the same frame would go unnoticed here.
  static std::string seen(const std::vector<Touch>& touches) {
    if (touches.empty()) return "-";
    const Touch& t = touches[0];
    // Indexed by the value of TouchPhase, so the words must keep the order of its enumerators; a
    // phase added or moved there shifts them.
    const char* names[] = {"began", "moved", "still", "ended", "canceled"};
    std::string word = names[static_cast<int>(t.phase)];
    if (t.phase == TouchPhase::Stationary) return word;
    // A stream prints 100.0f as "100", which is what the expected strings hold; std::to_string
    // would give "100.000000".
    std::ostringstream at;
    at << word << "@" << t.position.x << "," << t.position.y;
    return at.str();
  }
};

TEST(AdTouchRouter, WhatTheGameSeesFrameByFrame) {
  // In the second case "press 0 0; frames 2" gives began and still, the moves to 10 and 50 arrive
  // as one moved@50,0, and the last four frames hand out the move to 60, its release, the new
  // press at 70 and a still: at most one event a frame, seven words for seven frames.
  struct Case {
    const char* name;
    const char* script;
    const char* seen;
    // Times the interstitial's close callback must have run; only the full tap on the button
    // expects one.
    int closed = 0;
    bool fingerDown = false;  // a gesture is still in progress at the end
  } cases[] = {
      {"a quick tap between two frames is still a press and a release", "press 100 200; release 100 200; frames 3",
       "began@100,200 ended@100,200 -"},
      {"runs of moves fold into the last; the finger stays down between events",
       "press 0 0; frames 2; move 10 0; move 50 0; frames 1; move 60 0; release 60 0; press 70 0; frames 4",
       "began@0,0 still moved@50,0 moved@60,0 ended@60,0 began@70,0 still", 0, true},
      {"a press while the game's finger is down (its release lost) cancels the old gesture first",
       "press 0 0; press 5 5; frames 3", "began@0,0 canceled@0,0 began@5,5", 0, true},
      {"a cancel ends the game's gesture, and what follows it without a press is ignored",
       "press 100 100; cancel; frames 2; move 120 100; release 120 100; frames 2", "began@100,100 canceled@100,100 - -"},
      {"a gesture that begins on a banner is the banner's, even dragged off it; one beside it is the game's",
       "banner; press 360 1230; move 360 100; release 360 100; frames 3; press 360 100; frames 1", "- - - began@360,100", 0, true},
      {"while an interstitial shows, no touch reaches the game", "interstitial; press 100 600; release 100 600; frames 3",
       "- - -"},
      {"the close button closes only a tap that presses and releases on it",
       "interstitial; press close; release 100 600; press 100 600; release close; frames 4", "- - - -"},
      {"a tap of the close button closes the interstitial and gives the game the screen back",
       "interstitial; press close; release close; frames 2; press 360 640; frames 1", "- - began@360,640", 1, true},
      {"a game gesture under an interstitial that comes up is cancelled; its release on the close button closes nothing",
       "press 100 100; frames 1; interstitial; frames 1; move 150 100; release close; frames 2",
       "began@100,100 canceled@100,100 - -"},
      {"a gesture whose release came before the interstitial did is the game's whole",
       "press 100 100; release 100 100; frames 1; interstitial; frames 2", "began@100,100 ended@100,100 -"},
      {"the ads are asked in the frame a press reaches: a press that waited behind a tap meets the interstitial",
       "press 100 100; release 100 100; press 200 200; release 200 200; frames 1; interstitial; frames 4",
       "began@100,100 ended@100,100 - - -"},
  };
  for (const auto& c : cases) {
    // A new Routing for each case, so no ad, waiting event or open gesture carries over from the
    // one before.
    Routing r;
    EXPECT_EQ(r.run(c.script), c.seen) << c.name;
    EXPECT_EQ(r.closed, c.closed) << c.name;
    // Asked after the last frame, so it also shows whether a finished or cancelled gesture was
    // really let go, which the words alone can't tell.
    EXPECT_EQ(r.router.busy(), c.fingerDown) << c.name;
  }
}

TEST(AdTouchRouter, AFloodOfEventsWaitsNoMoreThanItsLimitAndTapsStayWhole) {
  Routing r;
  // Three times the limit in taps is six times the limit in events, since a tap is a press and a
  // release, and no frame runs in between to drain them.
  const int taps = 3 * static_cast<int>(AdTouchRouter::kMaxWaiting);
  for (int i = 0; i < taps; ++i) {
    r.router.press({static_cast<float>(i), 0});
    r.router.release({static_cast<float>(i), 0});
  }
  EXPECT_EQ(r.router.waiting(), AdTouchRouter::kMaxWaiting);
  std::string last;
  for (std::size_t i = 0; i < AdTouchRouter::kMaxWaiting; ++i) {
    const std::string word = Routing::seen(r.router.nextFrame());
    // Strict alternation from a "began" proves that events were dropped as whole taps: losing a
    // lone press or release would put two equal words side by side or start on "ended".
    EXPECT_EQ(word.substr(0, 5), i % 2 ? "ended" : "began") << "frame " << i;
    last = word;
  }
  // The X of a tap is its number, so the last word tells which taps survived; dropping the newest
  // instead of the oldest would leave a smaller number here.
  EXPECT_EQ(last, "ended@" + std::to_string(taps - 1) + ",0") << "the newest taps are kept";
  EXPECT_FALSE(r.router.busy());
}

TEST(AdLayout, TheCloseButtonIs48DpInTheTopRightOnEveryScreenShape) {
  struct Shape {
    const char* name;
    int w, h;
    Rect game;  // the game's area the world names (empty: none yet)
    float dp;   // pixels a dp
  } shapes[] = {
      {"a 720 x 1280 phone", 720, 1280, {}, 2},
      {"a 1080 x 1920 phone", 1080, 1920, {0, 0, 1080, 1920}, 3},
      {"a tall phone, the game's area under a bar", 1080, 2400, {0, 240, 1080, 1920}, 3},
      {"a landscape desktop window, the game between bars", 1920, 1080, {657, 0, 607.5f, 1080}, 1.6875f},
      {"a small window", 360, 640, {}, 1},
  };
  for (const auto& s : shapes) {
    PlaceholderAds ads(s.w, s.h);
    // An empty area is not passed on, so those shapes test the size worked out from the screen
    // alone.
    if (s.game.w > 0) ads.setGameArea(s.game);
    AdId id = ads.createInterstitial("unit", {});
    ads.loadInterstitial(id);
    ads.showInterstitial(id);
    ASSERT_EQ(ads.onScreen().size(), 1u) << s.name;
    const AdOnScreen ad = ads.onScreen()[0];
    const Rect screen{0, 0, static_cast<float>(s.w), static_cast<float>(s.h)};
    EXPECT_EQ(ad.rect, screen) << s.name << ": the interstitial covers the whole screen";
    const Rect b = ad.closeButton;
    // The scale follows the game's area, not the window: the landscape game is 607.5 wide and its
    // dp 1.6875, so the button is 81 pixels a side though the window is 1920 wide.
    EXPECT_FLOAT_EQ(b.w, 48 * s.dp) << s.name;
    EXPECT_FLOAT_EQ(b.h, 48 * s.dp) << s.name;
    EXPECT_FLOAT_EQ(b.y, 12 * s.dp) << s.name;
    // Size comes from the game's area but position from the screen. On the 720 x 1280 phone the
    // button is 96 wide with its right edge at 696; on the tall phone its top is at 36, above the
    // game's area that starts at 240.
    EXPECT_FLOAT_EQ(b.x + b.w, s.w - 12 * s.dp) << s.name;
  }
}

TEST(AdLayout, AnInterstitialStacksAboveTheViewsAndAFingerLandsOnTheTopmostAd) {
  PlaceholderAds ads(kW, kH);
  // Made before the banner, so stacking by order of creation would put it underneath and fail the
  // checks below.
  AdId interstitial = ads.createInterstitial("unit", {});
  ads.loadInterstitial(interstitial);
  AdId banner = ads.createBanner("unit", AdSize::Banner, AdPosition::Bottom);  // made after it
  ads.loadBanner(banner);
  ads.showBanner(banner);
  ads.showInterstitial(interstitial);
  const auto shown = ads.onScreen();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].kind, "banner");
  EXPECT_EQ(shown[0].closeButton, Rect{}) << "only an interstitial has a close button";
  EXPECT_EQ(shown[1].kind, "interstitial");
  // An ASSERT, because the next line dereferences the result.
  ASSERT_NE(adAt(shown, {360, 1230}), nullptr);
  EXPECT_EQ(adAt(shown, {360, 1230})->kind, "interstitial") << "over the banner";
  // The same point with the interstitial left out of the list lands on the banner, so the answer
  // above came from the stacking and not from the banner missing that point.
  EXPECT_EQ(adAt({shown[0]}, {360, 1230})->kind, "banner");
  EXPECT_EQ(adAt({shown[0]}, {360, 100}), nullptr);
}

}  // namespace
}  // namespace escape
