// A long run of seeded random touches over every screen the game reaches: after every frame
// the state stays inside what the game allows, and the same seed gives the same run.
#include <cstdlib>
#include <set>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "data/data_code.h"
#include "game_world.h"
#include "play/play_code.h"

namespace escape::testing {
namespace {

std::string shippedDocument() {
  std::ifstream in(std::string(ESCAPE_SERVER_DIR) + "/Nokari/php/dataJson.txt", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Frames for the run: ESCAPE_MONKEY_FRAMES, else the default (the soak run sets 200000).
int monkeyFrames(int fallback) {
  const char* env = std::getenv("ESCAPE_MONKEY_FRAMES");
  return env ? std::atoi(env) : fallback;
}

class Monkey {
 public:
  // Not strict: a fault is logged and checked after each frame instead of thrown.
  explicit Monkey(std::uint64_t seed) : rng_(seed), g_({.standInControllers = false, .strict = false}) {
    g_.http.respond("http://127.0.0.1:8642/Nokari/php/dataJson.txt", shippedDocument());
  }

  // One frame with a random finger: taps, drags, slides off, cancelled touches, rests.
  void frame() {
    const float w = static_cast<float>(g_.world->screenWidth()), h = static_cast<float>(g_.world->screenHeight());
    auto somewhere = [&] { return Vec2{rng_.range(0.0f, w - 1), rng_.range(0.0f, h - 1)}; };
    std::vector<Touch> touches;
    if (!down_) {
      if (rng_.range(0, 4) == 0) {
        at_ = somewhere();
        touches.push_back({0, TouchPhase::Began, at_});
        down_ = true;
      }
    } else {
      switch (rng_.range(0, 10)) {
        case 0: case 1: case 2: case 3:
          touches.push_back({0, TouchPhase::Ended, at_});
          down_ = false;
          break;
        case 4: case 5:
          at_ = at_ + Vec2{rng_.range(-60.0f, 60.0f), rng_.range(-60.0f, 60.0f)};
          touches.push_back({0, TouchPhase::Moved, at_});
          break;
        case 6:
          at_ = somewhere();  // a long slide
          touches.push_back({0, TouchPhase::Moved, at_});
          break;
        case 7:
          touches.push_back({0, TouchPhase::Canceled, at_});
          down_ = false;
          break;
        default:
          touches.push_back({0, TouchPhase::Stationary, at_});
          break;
      }
    }
    g_.frame(std::move(touches));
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

 private:
  Random rng_;
  GameWorld g_;
  bool down_ = false;
  Vec2 at_;
  std::size_t faultsSeen_ = 0;
};

TEST(Monkey, RandomTouchesNeverBreakTheGame) {
  Monkey m(20261222);
  const int frames = monkeyFrames(20000);
  std::set<int> states;
  for (int i = 0; i < frames; ++i) {
    m.frame();
    states.insert(m.game().hubState().main_state);
    std::string why = m.broken();
    ASSERT_TRUE(why.empty()) << "frame " << i << ": " << why;
    if (m.game().app.quitRequested()) break;
  }
  // The run went beyond the first screens.
  EXPECT_TRUE(states.count(2000)) << "the title was reached";
  EXPECT_GE(states.size(), 3u);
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
