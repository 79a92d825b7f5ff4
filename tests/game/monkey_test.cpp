// A long run of seeded random touches over every screen the game reaches, from a store where
// every stage is open: the finger meets the ads as a player's does (a touch on an ad goes to the
// ad, and now and then it closes an interstitial by its close button); after every frame the
// state stays inside what the game allows, a long run enters every stage and the duel, and the
// same seed gives the same run.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "data/data_code.h"
#include "game_world.h"
#include "platform/ad_layout.h"
#include "platform/ad_touch_router.h"
#include "platform/ads.h"
#include "platform/touch_target.h"
#include "play/play_code.h"

namespace escape::testing {
namespace {

// Frames for the run: ESCAPE_MONKEY_FRAMES, else the default (the soak run sets 200000).
int monkeyFrames(int fallback) {
  const char* env = std::getenv("ESCAPE_MONKEY_FRAMES");
  return env ? std::atoi(env) : fallback;
}

// A record in which every stage there is can be entered from its cell.
MemoryStore everyStageOpen() {
  MemoryStore store;
  store.setInt("check", 1);
  store.setFloat("data_volume", 1);
  for (int s = 0; s <= DataCode::STAGE_FINISH; ++s) store.setInt("data_open[" + std::to_string(s) + "]", 1);
  return store;
}

// The finger on a phone's screen, routed between the game and the ads by the engine's router,
// as the desktop and the page route theirs; it counts what it did to the ads.
class FingerOnAds {
 public:
  explicit FingerOnAds(AdService& ads) : ads_(ads), router_(ads) {}

  // The interstitial on screen, if any.
  std::optional<AdOnScreen> interstitial() const {
    for (const auto& ad : ads_.onScreen())
      if (ad.kind == "interstitial") return ad;
    return std::nullopt;
  }

  // The touches the game gets this frame for one phase of the finger at p (none: the finger
  // rests where it is).
  std::vector<Touch> route(std::optional<TouchPhase> phase, Vec2 p) {
    if (phase == TouchPhase::Began) {
      if (interstitial() || adAt(ads_.onScreen(), p)) ++adTouches;
      router_.press(p);
    } else if (phase == TouchPhase::Moved) {
      router_.move(p);
    } else if (phase == TouchPhase::Ended) {
      router_.release(p);
    } else if (phase == TouchPhase::Canceled) {
      router_.cancel();
    }
    const bool covered = interstitial().has_value();
    std::vector<Touch> out = router_.nextFrame();
    if (covered && !interstitial()) ++closedByButton;
    return out;
  }

  int adTouches = 0;       // gestures that began on an ad
  int closedByButton = 0;  // interstitials closed by their close button

 private:
  AdService& ads_;
  AdTouchRouter router_;
};

class Monkey {
 public:
  // Not strict: a fault is logged and checked after each frame instead of thrown.
  explicit Monkey(std::uint64_t seed)
      : rng_(seed), store_(everyStageOpen()), g_({.standInControllers = false, .store = &store_, .strict = false}),
        finger_(g_.ads) {
    g_.http.respond("http://127.0.0.1:8642/Nokari/php/dataJson.txt", shippedDocument());
  }

  // One frame with a random finger: taps, drags, slides off, cancelled touches, rests. One press
  // or long slide in five aims, as a player does, at something that can be touched there (the
  // centre of a hit area no other hit area or ad covers); while an interstitial covers the
  // screen, one press in six aims at its close button.
  void frame() {
    const float w = static_cast<float>(g_.world->screenWidth()), h = static_cast<float>(g_.world->screenHeight());
    auto somewhere = [&] {
      if (rng_.range(0, 4) == 0) {
        const std::vector<Vec2> aims = hitAreaCentres();
        if (!aims.empty()) return aims[static_cast<std::size_t>(rng_.range(0, static_cast<int>(aims.size()) - 1))];
      }
      return Vec2{rng_.range(0.0f, w - 1), rng_.range(0.0f, h - 1)};
    };
    std::optional<TouchPhase> phase;
    if (!down_) {
      if (rng_.range(0, 4) == 0) {
        at_ = somewhere();
        if (const std::optional<AdOnScreen> ad = finger_.interstitial(); ad && rng_.range(0, 5) == 0)
          at_ = ad->closeButton.centre();
        phase = TouchPhase::Began;
        down_ = true;
      }
    } else {
      switch (rng_.range(0, 10)) {
        case 0: case 1: case 2: case 3:
          phase = TouchPhase::Ended;
          down_ = false;
          break;
        case 4: case 5:
          at_ = at_ + Vec2{rng_.range(-60.0f, 60.0f), rng_.range(-60.0f, 60.0f)};
          phase = TouchPhase::Moved;
          break;
        case 6:
          at_ = somewhere();  // a long slide
          phase = TouchPhase::Moved;
          break;
        case 7:
          phase = TouchPhase::Canceled;
          down_ = false;
          break;
        default:
          phase = TouchPhase::Stationary;
          break;
      }
    }
    g_.frame(finger_.route(phase, at_));
    const auto& s = g_.hubState();
    if (s.main_state == MainProcessCode::STATE_PLAY) stagesEntered.insert(s.selected_stage);
    duelEntered = duelEntered || s.main_state == MainProcessCode::STATE_GAME2;
    interstitialFrames += finger_.interstitial().has_value();
  }

  // What must hold after every frame; empty when it does.
  std::string broken() {
    // Every stage has its room now: no fault at all is allowed.
    for (; faultsSeen_ < g_.world->faults().size(); ++faultsSeen_) return "fault: " + g_.world->faults()[faultsSeen_];
    auto& s = g_.hubState();
    if (s.main_state % 1000 != 0 || s.main_state < 0 || s.main_state > 8000) return "main_state " + std::to_string(s.main_state);
    if (s.wait_timer < 0 || s.change_state_timer < 0) return "a hub timer below 0";
    if (s.hint_wait0_timer < 0 || s.hint_wait0_timer > 1 || s.hint_wait2_timer < 0 || s.hint_wait2_timer > 1)
      return "a progress bar outside 0..1";
    auto& p = PlayCode::statics(*g_.world);
    if (p.wait_timer < 0 || p.gameover_timer < 0 || p.clear_timer < 0 || p.vib_stage_timer < 0) return "a play timer below 0";
    int held = 0;
    for (int item : p.items) {
      if (item < -1 || item >= DataCode::ITEM_TYPE_MAX) return "an inventory slot holds " + std::to_string(item);
      held += item >= 0;
    }
    if (held > DataCode::ITEM_MAX) return "more than five items";
    const std::pair<bool, GameObject*> overlays[] = {
        {s.review_check_flag, s.objectReviewCheckBase}, {s.hint_check_flag, s.objectHintCheckBase},
        {s.hint_wait0_flag, s.objectHintWait0Base},     {s.hint_wait1_flag, s.objectHintWait1Base},
        {s.hint_wait2_flag, s.objectHintWait2Base},     {s.hint_wait3_flag, s.objectHintWait3Base},
        {s.hint_flag, s.objectHintBase},                {s.network_flag, s.objectNetworkBase}};
    for (auto [flag, overlay] : overlays)
      if (flag && !overlay->activeInHierarchy()) return "an overlay flag is set and its overlay hidden: " + overlay->name();
    if (s.trap_center_flag && !s.objectTrapCenterBase->activeInHierarchy() &&
        !g_.world->isInvoking(g_.hub(), "invokeShowTrap"))
      return "the centre trap is up with its overlay hidden";
    return {};
  }

  GameWorld& game() { return g_; }
  const FingerOnAds& finger() const { return finger_; }

  // The screen points of the centres of the live hit areas a finger touches there now (on
  // screen, not covered by another hit area or an ad: what a player sees can be tapped), in tree
  // order.
  std::vector<Vec2> hitAreaCentres() const {
    std::vector<Vec2> out;
    const Camera* camera = g_.world->mainCamera();
    if (!camera) return out;
    g_.world->forEachLive([&](const GameObject& o, std::uint32_t) {
      const Collider* hit = o.get<Collider>();
      if (!hit || !hit->enabled()) return;
      const Vec2 c = hit->bounds().centre();
      const Vec2 p = camera->worldToScreen({c.x, c.y, 0});
      if (touchBlocker(*g_.world, *camera, p, &o).empty()) out.push_back(p);
    });
    return out;
  }

  std::set<int> stagesEntered;  // every selected_stage seen in play
  bool duelEntered = false;
  int interstitialFrames = 0;  // frames with an interstitial on screen

 private:
  Random rng_;
  MemoryStore store_;
  GameWorld g_;
  FingerOnAds finger_;
  bool down_ = false;
  Vec2 at_;
  std::size_t faultsSeen_ = 0;
};

// A run this long (the soak's) must have played everything there is: every stage and the duel
// entered (32 seeds out of 32 do; most within 120,000 frames).
constexpr int kFramesToEnterEverything = 200000;

TEST(Monkey, RandomTouchesNeverBreakTheGame) {
  Monkey m(20261222);
  const int frames = monkeyFrames(20000);
  std::set<int> states;
  int i = 0;
  for (; i < frames; ++i) {
    m.frame();
    states.insert(m.game().hubState().main_state);
    std::string why = m.broken();
    ASSERT_TRUE(why.empty()) << "frame " << i << ": " << why;
    if (m.game().app.quitRequested()) break;
  }
  std::string entered;
  for (int stage : m.stagesEntered) entered += " " + std::to_string(stage);
  std::cout << "[ measured ] " << i << " frames: stages entered" << entered << (m.duelEntered ? ", the duel" : "")
            << "; an interstitial up for " << m.interstitialFrames << " frames, " << m.finger().closedByButton
            << " closed by their button; " << m.finger().adTouches << " touches on ads\n";
  // The run went beyond the first screens, into play, and met the ads.
  EXPECT_TRUE(states.count(2000)) << "the title was reached";
  EXPECT_TRUE(states.count(MainProcessCode::STATE_PLAY)) << "a stage was played";
  EXPECT_GT(m.finger().adTouches, 0) << "no touch landed on an ad";
  if (frames < kFramesToEnterEverything) return;
  for (int stage = 0; stage <= DataCode::STAGE_FINISH; ++stage)
    EXPECT_TRUE(m.stagesEntered.count(stage)) << "stage " << stage << " was never entered";
  EXPECT_TRUE(m.duelEntered) << "the duel was never entered";
  EXPECT_GT(m.finger().closedByButton, 0) << "no interstitial was closed by its button";
}

TEST(Monkey, TheSameSeedGivesTheSameRun) {
  auto run = [](std::uint64_t seed) {
    Monkey m(seed);
    for (int i = 0; i < 4000; ++i) m.frame();
    std::string out;
    for (const auto& e : m.game().journal.entries())
      out += std::to_string(e.frame) + " " + e.member + " " + e.value.dump() + "\n";
    // Each world has a cache folder of its own; the runs differ in nothing else.
    const std::string cache = m.game().app.cacheFolder();
    for (std::size_t at = out.find(cache); at != std::string::npos; at = out.find(cache, at))
      out.replace(at, cache.size(), "CACHE");
    return out;
  };
  std::string a = run(7), b = run(7);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, run(8));
}

}  // namespace
}  // namespace escape::testing
