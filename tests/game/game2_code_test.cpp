// The duel through the real frame loop on its own template: the handicaps of sub params 1 to 3,
// the start tap, the attack countdown and the guard window at both paces, the counter on the
// other side, the guard held through an attack, a guard raised early, presses lost while the hero
// is busy or a counter is pending, the shake that decides the duel, the life bars, the way back to
// play with the result in sub param 0, and the layout of the buttons and banners.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "duel/game2_code.h"
#include "game_world.h"
#include "input/input_hit.h"
#include "platform/animation_player.h"
#include "platform/collider.h"
#include "platform/sprite.h"

namespace escape::testing {
namespace {

constexpr float kDt = 1.0f / 60;
constexpr float kBannerTop = -6.45f;  // world y of the banner ad's top edge
constexpr Vec2 kEmpty{0, 5.6f};        // a screen spot with no hit area during the fight

// Frames until a countdown of seconds falls to 0 or below.
int framesToZero(float seconds) {
  int n = 0;
  for (float t = seconds; t > 0; t -= kDt) ++n;
  return n;
}

// Frames from an attack's start to the frame its blow lands, at level.
int framesToLanding(float level) {
  int n = 0;
  for (float t = Game2Code::WIND_UP / level + Game2Code::ACTION_TIME; t > Game2Code::ACTION_TIME; t -= kDt) ++n;
  return n;
}

struct Duel : ::testing::Test {
  static GameWorldOptions options() {
    GameWorldOptions o;
    o.realControllers = {8000};
    return o;
  }
  void SetUp() override { g.frame(); }
  // Enters the duel with sub params 1 to 3 set to half, slow and steady.
  void enter(int half = 0, int slow = 0, int steady = 0) {
    g.hub().setSubParams(1, half);
    g.hub().setSubParams(2, slow);
    g.hub().setSubParams(3, steady);
    g.hub().setChangeState(MainProcessCode::STATE_GAME2, 1);
    g.frames(2);
  }
  // Enters and taps the start banner.
  void fight(int half = 0, int slow = 0, int steady = 0) {
    enter(half, slow, steady);
    g.tap(part("anim/base/start"));
    ASSERT_EQ(phase(), Game2Code::PHASE_FIGHT);
  }
  Game2Code::Statics& st() { return Game2Code::statics(*g.world); }
  std::int32_t phase() { return g.hubState().sub_state; }
  GameObject& part(const std::string& path) {
    GameObject* o = st().objectGame2Base ? st().objectGame2Base->find(path) : nullptr;
    if (!o) throw std::runtime_error("no " + path + " in prefabGame2Base");
    return *o;
  }
  bool shown(const std::string& path) { return part(path).activeInHierarchy(); }
  GameObject& button(bool top) { return part(top ? "anim/base/INPUT_BUTTON_TOP" : "anim/base/INPUT_BUTTON_UNDER"); }
  // A press on a guard button in this frame; the release in the next.
  void press(bool top) {
    Vec2 p = g.screenPointOf(button(top));
    g.frame({Touch{0, TouchPhase::Began, p}});
    g.frame({Touch{0, TouchPhase::Ended, p}});
  }
  // Runs frames until the enemy's next attack has started (at the end of the frame returned in).
  int untilAttack(int limit = 2000) {
    for (int n = 1; n <= limit; ++n) {
      bool before = st().enemy_attack;
      g.frame();
      if (!before && st().enemy_attack) return n;
    }
    ADD_FAILURE() << "no attack within " << limit << " frames";
    return -1;
  }
  bool highAttack() { return st().enemy_action == Game2Code::ACTION_ATTACK_TOP; }
  bool playing(bool hero, const char* clip) {
    return part(hero ? Game2Code::kPlayerPath : Game2Code::kEnemyPath).get<AnimationPlayer>()->isPlaying(clip);
  }
  int sounds(int num) {
    int n = 0;
    for (const auto& s : g.audio.starts()) n += s.clip == "sounds/se" + std::to_string(num) + ".mp3";
    return n;
  }
  float barScale(const char* path) { return part(path).localScale().x; }
  // What a touch at o's centre reaches.
  GameObject* hitAt(GameObject& o) {
    Vec2 screen = g.screenPointOf(o);
    return g.world->resolve(
        colliderAt(*g.world, g.world->mainCamera()->screenToWorld({screen.x, screen.y, 0}).xy()).object);
  }

  GameWorld g{options()};
};

TEST_F(Duel, EntryResetsTheDuelWithTheHandicapsOfSubParams1To3) {
  struct Case {
    int half, slow, steady;
    std::int32_t enemyLife;
    float level;
  };
  const Case cases[] = {
      {0, 0, 0, 10, 2.0f}, {1, 0, 0, 5, 2.0f}, {0, 1, 0, 10, 0.5f}, {0, 0, 1, 10, 2.0f},
      {1, 1, 0, 5, 0.5f},  {1, 0, 1, 5, 2.0f}, {0, 1, 1, 10, 0.5f}, {1, 1, 1, 5, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.half) + std::to_string(c.slow) + std::to_string(c.steady));
    enter(c.half, c.slow, c.steady);
    EXPECT_EQ(g.hubState().main_state, MainProcessCode::STATE_GAME2);
    EXPECT_EQ(phase(), Game2Code::PHASE_START);
    EXPECT_EQ(st().player_life, 10);
    EXPECT_EQ(st().enemy_life, c.enemyLife);
    EXPECT_FLOAT_EQ(st().game_level_base, c.level);
    if (c.steady) {
      EXPECT_FLOAT_EQ(st().enemy_attack_timer, 2.0f);
    } else {
      EXPECT_GE(st().enemy_attack_timer, 2.0f);
      EXPECT_LE(st().enemy_attack_timer, 5.0f);
    }
    EXPECT_EQ(st().player_action, 0);
    EXPECT_EQ(st().enemy_action, 0);
    EXPECT_FALSE(st().enemy_attack);
    EXPECT_FALSE(st().player_attack);
    EXPECT_FALSE(st().result);
    EXPECT_TRUE(shown(Game2Code::kStartPath));
    EXPECT_FALSE(shown(Game2Code::kClearPath));
    EXPECT_FALSE(shown(Game2Code::kGameoverPath));
    EXPECT_FLOAT_EQ(barScale(Game2Code::kPlayerLifePath), 1.0f);
    EXPECT_FLOAT_EQ(barScale(Game2Code::kEnemyLifePath), c.enemyLife / 10.0f);
    EXPECT_TRUE(playing(true, "player_wait"));
    EXPECT_TRUE(playing(false, "enemy_wait"));
  }
}

TEST_F(Duel, NothingHappensBeforeTheFirstTapAndATapAnywhereStarts) {
  enter();
  const float countdown = st().enemy_attack_timer;
  press(true);  // a guard button's press posts no guard yet; its release is a tap like any other
  EXPECT_EQ(st().player_action, 0);
  EXPECT_EQ(sounds(Game2Code::SE_GUARD), 0);
  EXPECT_FLOAT_EQ(st().enemy_attack_timer, countdown) << "the countdown waits for the fight";
  EXPECT_EQ(phase(), Game2Code::PHASE_FIGHT);
  EXPECT_FALSE(shown(Game2Code::kStartPath));

  enter();
  g.frames(300);
  EXPECT_EQ(phase(), Game2Code::PHASE_START);
  EXPECT_FALSE(st().enemy_attack);
  g.tapAt(g.world->mainCamera()->worldToScreen({kEmpty.x, kEmpty.y, 0}));
  EXPECT_EQ(phase(), Game2Code::PHASE_FIGHT);
}

// Sub param 3 makes every countdown 2: an attack each second at the normal pace, each four
// seconds at the slow one, as long as no counter pauses it.
TEST_F(Duel, TheSteadyCountdownIsExactlyTwoLevelScaledSeconds) {
  for (int slow : {0, 1}) {
    SCOPED_TRACE(slow ? "slow" : "normal");
    fight(0, slow, 1);
    const float level = slow ? 0.5f : 2.0f;
    int first = untilAttack();
    EXPECT_NEAR(first, 2.0f / level * 60, 1);
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(st().enemy_attack_timer, 2.0f);
      EXPECT_NEAR(untilAttack(), 2.0f / level * 60, 1) << "attack " << i + 2;
    }
  }
}

TEST_F(Duel, RandomCountdownsStayBetweenTwoAndFive) {
  fight();
  for (int i = 0; i < 9; ++i) {  // the tenth hit would end the duel
    int frames = untilAttack();
    EXPECT_GE(st().enemy_attack_timer, 2.0f);
    EXPECT_LE(st().enemy_attack_timer, 5.0f);
    if (i > 0) {
      EXPECT_GE(frames, 60 - 1);   // 2 / 2 s
      EXPECT_LE(frames, 150 + 1);  // 5 / 2 s
    }
  }
}

// The blow lands 0.74 / level seconds after the attack starts; a guard on its side raised before
// that turns it into a counter, one frame later is too late.
TEST_F(Duel, TheGuardWindowAtBothPaces) {
  struct Case {
    const char* name;
    int slow;
    int wait;       // frames after the attack's first frame before the press
    bool sameSide;  // pressed on the attack's side
    bool countered;
  };
  const int last2 = framesToLanding(2.0f) - 2, last05 = framesToLanding(0.5f) - 2;
  const Case cases[] = {
      {"at once", 0, 0, true, true},
      {"in the window's last frame", 0, last2, true, true},
      {"one frame too late", 0, last2 + 1, true, false},
      {"on the wrong side", 0, 0, false, false},
      {"slow, at once", 1, 0, true, true},
      {"slow, in the window's last frame", 1, last05, true, true},
      {"slow, one frame too late", 1, last05 + 1, true, false},
  };
  EXPECT_EQ(framesToLanding(2.0f), 23) << "0.37 s";
  EXPECT_EQ(framesToLanding(0.5f), 89) << "1.48 s";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fight(0, c.slow, 0);
    untilAttack();
    const bool high = highAttack();
    g.frames(c.wait);
    const int guards = sounds(Game2Code::SE_GUARD), hits = sounds(Game2Code::SE_HIT);
    press(c.sameSide ? high : !high);  // the press frame and the release frame
    if (c.wait <= (c.slow ? last05 : last2)) {
      EXPECT_EQ(sounds(Game2Code::SE_GUARD), guards + 1) << "the guard is raised";
    } else {
      EXPECT_EQ(sounds(Game2Code::SE_GUARD), guards) << "the press is lost in the hit";
    }
    g.frames(framesToLanding(c.slow ? 0.5f : 2.0f) + 32);  // past the counter, before a next blow
    if (c.countered) {
      EXPECT_EQ(st().player_life, 10);
      EXPECT_EQ(st().enemy_life, 9);
    } else {
      EXPECT_EQ(st().player_life, 9);
      EXPECT_EQ(st().enemy_life, 10);
    }
    EXPECT_EQ(sounds(Game2Code::SE_HIT), hits + 1) << "one landed blow, on one side or the other";
  }
}

TEST_F(Duel, AGuardedBlowIsAnsweredOnTheOtherSideHalfASecondLater) {
  fight(0, 0, 1);
  for (bool wantHigh : {true, false}) {
    SCOPED_TRACE(wantHigh ? "high attack" : "low attack");
    do untilAttack();
    while (highAttack() != wantHigh);
    press(wantHigh);
    EXPECT_EQ(st().player_action, wantHigh ? Game2Code::ACTION_GUARD_TOP : Game2Code::ACTION_GUARD_UNDER);
    EXPECT_TRUE(playing(true, wantHigh ? "player_top_guard" : "player_down_guard"));
    while (!st().player_attack) g.frame();  // the blow lands on the guard
    EXPECT_EQ(st().player_attack_action, wantHigh ? Game2Code::ACTION_ATTACK_UNDER : Game2Code::ACTION_ATTACK_TOP);
    const float countdown = st().enemy_attack_timer, enemyTimer = st().enemy_timer;
    const int hits = sounds(Game2Code::SE_HIT);
    // While the counter is pending every timer rests and a guard press is not read.
    g.frames(framesToZero(0.5f) - 3);
    press(!wantHigh);
    EXPECT_TRUE(st().player_attack);
    EXPECT_FLOAT_EQ(st().enemy_attack_timer, countdown);
    EXPECT_FLOAT_EQ(st().enemy_timer, enemyTimer);
    EXPECT_EQ(st().player_action, wantHigh ? Game2Code::ACTION_GUARD_TOP : Game2Code::ACTION_GUARD_UNDER);
    EXPECT_EQ(sounds(Game2Code::SE_HIT), hits);
    const std::int32_t before = st().enemy_life;
    g.frame();
    EXPECT_FALSE(st().player_attack);
    EXPECT_EQ(sounds(Game2Code::SE_HIT), hits + 1);
    EXPECT_EQ(st().enemy_life, before - 1);
    EXPECT_EQ(st().player_action, wantHigh ? Game2Code::ACTION_ATTACK_UNDER : Game2Code::ACTION_ATTACK_TOP);
    EXPECT_EQ(st().enemy_action, wantHigh ? Game2Code::ACTION_DAMAGE_UNDER : Game2Code::ACTION_DAMAGE_TOP);
    EXPECT_EQ(st().vibration_type, Game2Code::VIBRATION_ENEMY);
    g.frame();  // the clips started in the frame show from the next
    EXPECT_TRUE(playing(true, wantHigh ? "player_down_attack" : "player_top_attack"));
    EXPECT_TRUE(playing(false, wantHigh ? "enemy_down_damage" : "enemy_top_damage"));
    EXPECT_FLOAT_EQ(barScale(Game2Code::kEnemyLifePath), st().enemy_life / 10.0f);
    // The enemy shakes, then both settle back.
    for (int i = 0; i < 20; ++i) {
      g.frame();
      Vec3 p = part(Game2Code::kEnemyPath).localPosition();
      EXPECT_LE(std::abs(p.x), 0.02f);
      EXPECT_LE(std::abs(p.y), 0.05f);
      EXPECT_EQ(part(Game2Code::kPlayerPath).localPosition().x, 0);
    }
    g.frames(12);  // 33 frames after the counter; the next attack comes 37 frames after it at the earliest
    EXPECT_EQ(st().vibration_type, Game2Code::VIBRATION_NONE);
    EXPECT_EQ(part(Game2Code::kEnemyPath).localPosition().x, 0);
    EXPECT_EQ(part(Game2Code::kEnemyPath).localPosition().y, 0);
    EXPECT_EQ(st().player_action, 0) << "back to the stance";
    EXPECT_EQ(st().enemy_action, 0);
  }
}

// At the slow pace the window (1.48 s) is longer than a guard (0.5 s): the guard stays up until
// the blow has landed.
TEST_F(Duel, AGuardRaisedDuringAnAttackIsHeldUntilTheBlowLands) {
  fight(0, 1, 0);
  untilAttack();
  const bool high = highAttack();
  press(high);
  g.frames(framesToZero(0.5f) + 20);
  EXPECT_EQ(st().player_action, high ? Game2Code::ACTION_GUARD_TOP : Game2Code::ACTION_GUARD_UNDER);
  EXPECT_FLOAT_EQ(st().player_timer, Game2Code::GUARD_HOLD);
  EXPECT_TRUE(st().enemy_attack) << "the blow has not landed yet";
  // The other button cannot change the guard.
  const int guards = sounds(Game2Code::SE_GUARD);
  press(!high);
  EXPECT_EQ(sounds(Game2Code::SE_GUARD), guards);
  EXPECT_EQ(st().player_action, high ? Game2Code::ACTION_GUARD_TOP : Game2Code::ACTION_GUARD_UNDER);
  while (st().enemy_attack) g.frame();
  EXPECT_TRUE(st().player_attack) << "countered";
  EXPECT_EQ(st().player_life, 10);
}

// A guard up before the attack starts makes the enemy strike its other side, and it cannot be
// changed before the blow lands: a hit every time.
TEST_F(Duel, AGuardRaisedBeforeTheAttackIsAttackedOnTheOtherSide) {
  fight(0, 0, 1);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE("attack " + std::to_string(i));
    const bool top = i % 2 == 0;
    // Press a few frames before the countdown runs out (1 s per attack here).
    while (st().enemy_attack_timer > 6 * kDt * st().game_level_base || st().player_action != 0) g.frame();
    press(top);
    ASSERT_EQ(st().player_action, top ? Game2Code::ACTION_GUARD_TOP : Game2Code::ACTION_GUARD_UNDER);
    if (!st().enemy_attack) untilAttack();
    EXPECT_EQ(highAttack(), !top);
    press(!top);  // too late to change sides
    const std::int32_t life = st().player_life;
    while (st().enemy_attack) g.frame();
    EXPECT_EQ(st().player_life, life - 1);
    EXPECT_EQ(st().player_action, top ? Game2Code::ACTION_DAMAGE_UNDER : Game2Code::ACTION_DAMAGE_TOP);
    g.frame();
    EXPECT_TRUE(playing(true, top ? "player_down_damage" : "player_top_damage"));
  }
}

TEST_F(Duel, APressWhileTheHeroIsHitIsDropped) {
  fight(0, 0, 1);
  untilAttack();
  while (st().enemy_attack) g.frame();  // unguarded: the hero is hit
  const std::int32_t hit = st().player_action;
  ASSERT_TRUE(hit == Game2Code::ACTION_DAMAGE_TOP || hit == Game2Code::ACTION_DAMAGE_UNDER);
  EXPECT_EQ(st().vibration_type, Game2Code::VIBRATION_PLAYER);
  for (bool top : {true, false}) {
    press(top);
    EXPECT_EQ(st().player_action, hit);
  }
  EXPECT_EQ(sounds(Game2Code::SE_GUARD), 0);
  // Once he has recovered, the same press raises the guard.
  while (st().player_action != 0) g.frame();
  press(true);
  EXPECT_EQ(st().player_action, Game2Code::ACTION_GUARD_TOP);
  EXPECT_EQ(sounds(Game2Code::SE_GUARD), 1);
}

// From the attack's first frame to the frame its blow lands the wind-up of its side and its
// warning are on screen; then the blow.
TEST_F(Duel, TheWindUpShowsForTheWholeGuardWindow) {
  for (int slow : {0, 1}) {
    SCOPED_TRACE(slow ? "slow" : "normal");
    fight(0, slow, 0);
    for (int a = 0; a < 4; ++a) {
      untilAttack();
      const std::string side = highAttack() ? "top" : "down";
      const std::string other = highAttack() ? "down" : "top";
      const std::string anim = std::string(Game2Code::kEnemyPath) + "/";
      int frames = 0;
      while (true) {
        g.frame();
        ++frames;
        EXPECT_TRUE(shown(anim + "windup_" + side)) << "frame " << frames;
        EXPECT_TRUE(shown(anim + "warn_" + side)) << "frame " << frames;
        EXPECT_FALSE(shown(anim + "warn_" + other));
        EXPECT_FALSE(shown(anim + "wait"));
        EXPECT_FALSE(shown(anim + "attack_" + side));
        if (!st().enemy_attack) break;  // the landing frame
      }
      EXPECT_EQ(frames, framesToLanding(slow ? 0.5f : 2.0f));
      g.frame();
      EXPECT_TRUE(shown(anim + "attack_" + side));
      EXPECT_FALSE(shown(anim + "windup_" + side));
      EXPECT_FALSE(shown(anim + "warn_" + side));
      while (st().enemy_action != 0 || st().player_action != 0) g.frame();
    }
  }
}

TEST_F(Duel, TheDuelIsDecidedOnlyWhenTheLastShakeHasSettled) {
  struct Case {
    const char* name;
    bool guard;
    std::int32_t result;
  };
  const Case cases[] = {{"the last counter", true, Game2Code::RESULT_WON}, {"the last hit", false, Game2Code::RESULT_LOST}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.hub().setSubParams(0, 0);
    fight(0, 0, 1);
    st().player_life = 1;
    st().enemy_life = 1;
    untilAttack();
    if (c.guard) press(highAttack());
    while (st().vibration_type == Game2Code::VIBRATION_NONE) g.frame();
    EXPECT_EQ(c.guard ? st().enemy_life : st().player_life, 0);
    EXPECT_FLOAT_EQ(barScale(c.guard ? Game2Code::kEnemyLifePath : Game2Code::kPlayerLifePath), 0);
    g.frames(framesToZero(0.5f) - 1);
    EXPECT_EQ(phase(), Game2Code::PHASE_FIGHT) << "still shaking";
    EXPECT_NE(st().vibration_type, Game2Code::VIBRATION_NONE);
    g.frame();
    EXPECT_EQ(phase(), Game2Code::PHASE_OVER);
    EXPECT_EQ(st().result, c.guard);
    EXPECT_EQ(shown(Game2Code::kClearPath), c.guard);
    EXPECT_EQ(shown(Game2Code::kGameoverPath), !c.guard);
    EXPECT_FALSE(shown(Game2Code::kStartPath));
    // The fight has stopped; a tap goes back to play with the result.
    const float countdown = st().enemy_attack_timer;
    g.frames(120);
    EXPECT_FLOAT_EQ(st().enemy_attack_timer, countdown);
    EXPECT_EQ(g.hubState().change_state, 0);
    EXPECT_EQ(g.hub().getSubParams(0), 0);
    g.tap(part(c.guard ? Game2Code::kClearPath : Game2Code::kGameoverPath));
    EXPECT_EQ(g.hub().getSubParams(0), c.result);
    EXPECT_EQ(g.hubState().change_state, MainProcessCode::STATE_PLAY);
    g.frames(framesToZero(0.5f) + 1);
    EXPECT_EQ(g.hubState().main_state, MainProcessCode::STATE_PLAY);
    EXPECT_EQ(st().objectGame2Base, nullptr);
    EXPECT_EQ(g.hub().getSubParams(1), 0) << "the handicaps are the stage's to clear";
  }
}

TEST_F(Duel, LifeBarsNeverShowANegativeScale) {
  enter();
  st().player_life = -3;
  st().enemy_life = -1;
  g.world->find("System/Game2Code")->get<Game2Code>()->updateScreen();
  EXPECT_EQ(st().player_life, 0);
  EXPECT_EQ(st().enemy_life, 0);
  EXPECT_FLOAT_EQ(barScale(Game2Code::kPlayerLifePath), 0);
  EXPECT_FLOAT_EQ(barScale(Game2Code::kEnemyLifePath), 0);
  EXPECT_FLOAT_EQ(part(Game2Code::kPlayerLifePath).localScale().y, 1) << "only the width changes";
}

// Guarding every attack at once: ten counters win by default, five with the peach's handicap.
// Never guarding: ten hits lose.
TEST_F(Duel, WholeDuels) {
  struct Case {
    const char* name;
    int half;
    bool guard;
    int counters, hits;
  };
  const Case cases[] = {{"guarding, default", 0, true, 10, 0},
                        {"guarding, half life", 1, true, 5, 0},
                        {"never guarding", 0, false, 0, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fight(c.half, 0, 0);
    int counters = 0, hits = 0;
    for (int a = 0; a < 40 && phase() == Game2Code::PHASE_FIGHT; ++a) {
      for (int n = 0; !st().enemy_attack && phase() == Game2Code::PHASE_FIGHT && n < 400; ++n) g.frame();
      if (phase() != Game2Code::PHASE_FIGHT) break;
      if (c.guard) press(highAttack());
      while (st().enemy_attack) g.frame();
      st().player_attack ? ++counters : ++hits;
      while (phase() == Game2Code::PHASE_FIGHT && (st().player_attack || st().player_action != 0 || st().enemy_action != 0))
        g.frame();
    }
    g.frames(40);
    EXPECT_EQ(phase(), Game2Code::PHASE_OVER);
    EXPECT_EQ(counters, c.counters);
    EXPECT_EQ(hits, c.hits);
    EXPECT_EQ(st().result, c.guard);
  }
}

TEST_F(Duel, EveryVisitIsAFreshDuel) {
  fight(1, 0, 0);
  untilAttack();
  while (st().enemy_attack) g.frame();
  ASSERT_EQ(st().player_life, 9);
  enter(0, 0, 0);
  EXPECT_EQ(st().player_life, 10);
  EXPECT_EQ(st().enemy_life, 10);
  EXPECT_EQ(st().vibration_type, 0);
  EXPECT_EQ(st().player_action, 0);
  EXPECT_EQ(phase(), Game2Code::PHASE_START);
  EXPECT_TRUE(shown("anim/base/enemys/anim/wait"));
}

// ---- layout

TEST_F(Duel, TheGuardButtonsAreLargeForAThumbAndClearOfTheBanners) {
  enter();
  std::vector<Rect> banners;
  for (const char* path : {Game2Code::kStartPath, Game2Code::kClearPath, Game2Code::kGameoverPath}) {
    part(path).setActive(true);
    banners.push_back(part(path).get<Collider>()->bounds());
  }
  g.world->find("System/Game2Code")->get<Game2Code>()->updateScreen();  // the start banner alone again
  auto apart = [](const Rect& a, const Rect& b) {
    return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
  };
  std::vector<Rect> buttons;
  for (bool top : {true, false}) {
    GameObject& b = button(top);
    SCOPED_TRACE(b.name());
    ASSERT_NE(b.get<Collider>(), nullptr);
    Rect r = b.get<Collider>()->bounds();
    EXPECT_GE(r.w, 4.0f);
    EXPECT_GE(r.h, 1.5f) << "120 px at the reference screen";
    EXPECT_GT(r.y, kBannerTop) << "above the banner ad";
    EXPECT_GE(r.x, -4.5f);
    EXPECT_LE(r.x + r.w, 4.5f);
    for (const Rect& banner : banners) EXPECT_TRUE(apart(r, banner)) << "under a banner";
    buttons.push_back(r);
  }
  EXPECT_TRUE(apart(buttons[0], buttons[1]));
  EXPECT_GT(buttons[0].y, buttons[1].y) << "the top button above the under one";
  // In the fight, nothing covers them.
  g.tap(part(Game2Code::kStartPath));
  for (bool top : {true, false}) EXPECT_EQ(hitAt(button(top)), &button(top));
}

}  // namespace
}  // namespace escape::testing
