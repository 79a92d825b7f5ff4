#pragma once
// The duel: a short reaction fight that stage 15 opens in the middle of play. The enemy attacks
// high or low at random intervals; the player guards on the matching side with the top or the
// under button in the short window before the blow lands. A guarded blow is answered by an
// automatic counter that costs the enemy a life, an unguarded one costs the hero a life, and
// whoever reaches zero first loses. The stage hands three handicap flags in through the hub's sub
// params 1 to 3 and gets the outcome back in sub param 0 (1 won, 2 lost).
//
// The phase is the hub's sub_state: 0 the start banner (a tap anywhere begins), 1 the fight, 2
// the outcome banner (a tap goes back to play).
#include <cstdint>

#include "flow/template_screen.h"

namespace escape {

class AnimationPlayer;
class MainProcessCode;
class World;

class Game2Code : public TemplateScreen {
 public:
  static constexpr const char* kTemplate = "Prefabs/prefabGame2Base";

  // What the hero or the enemy is doing (player_action, enemy_action). The enemy never guards.
  static constexpr std::int32_t ACTION_WAIT = 0;
  static constexpr std::int32_t ACTION_GUARD_TOP = 1000;
  static constexpr std::int32_t ACTION_GUARD_UNDER = 2000;
  static constexpr std::int32_t ACTION_ATTACK_TOP = 3000;
  static constexpr std::int32_t ACTION_ATTACK_UNDER = 4000;
  static constexpr std::int32_t ACTION_DAMAGE_TOP = 5000;
  static constexpr std::int32_t ACTION_DAMAGE_UNDER = 6000;

  // vibration_type: which figure shakes.
  static constexpr std::int32_t VIBRATION_NONE = 0;
  static constexpr std::int32_t VIBRATION_PLAYER = 1;
  static constexpr std::int32_t VIBRATION_ENEMY = 2;

  // sub_state: the duel's phase.
  static constexpr std::int32_t PHASE_START = 0;
  static constexpr std::int32_t PHASE_FIGHT = 1;
  static constexpr std::int32_t PHASE_OVER = 2;

  // Sub params: the result written on leaving, and the three handicaps read by resetGame (1 = on).
  static constexpr std::int32_t PARAM_RESULT = 0;
  static constexpr std::int32_t PARAM_HALF_LIFE = 1;     // the enemy starts with 5 lives
  static constexpr std::int32_t PARAM_SLOW = 2;          // game_level_base 0.5
  static constexpr std::int32_t PARAM_STEADY = 3;        // every attack countdown is exactly 2
  static constexpr std::int32_t RESULT_WON = 1;
  static constexpr std::int32_t RESULT_LOST = 2;

  static constexpr std::int32_t LIFE_MAX = 10;           // lives of each side; a full life bar
  static constexpr std::int32_t LIFE_HALF = 5;           // the enemy's lives with PARAM_HALF_LIFE
  static constexpr float LEVEL_NORMAL = 2.0f;            // game_level_base without PARAM_SLOW
  static constexpr float LEVEL_SLOW = 0.5f;
  // The countdown to an attack, in level-scaled seconds (divide by game_level_base for real ones).
  static constexpr float ATTACK_WAIT_MIN = 2.0f;
  static constexpr float ATTACK_WAIT_MAX = 5.0f;
  static constexpr float ATTACK_WAIT_STEADY = 2.0f;
  // An attack's wind-up in clip seconds: the blow lands WIND_UP / game_level_base real seconds
  // after the attack starts, at this time of the enemy's attack clip (played at that speed).
  static constexpr float WIND_UP = 0.74f;
  // Real seconds of every action after the wind-up: a guard, a counter, a hit, the recovery.
  static constexpr float ACTION_TIME = 0.5f;
  // A held guard's timer while an enemy attack runs.
  static constexpr float GUARD_HOLD = 0.01f;
  static constexpr float VIBRATION_TIME = 0.5f;
  // Half-ranges of the shake, in local units.
  static constexpr float VIBRATION_X = 0.02f;
  static constexpr float VIBRATION_Y = 0.05f;
  static constexpr std::int32_t SE_GUARD = 15;
  static constexpr std::int32_t SE_HIT = 16;

  // Paths below the base object.
  static constexpr const char* kPlayerPath = "anim/base/players/anim";
  static constexpr const char* kEnemyPath = "anim/base/enemys/anim";
  static constexpr const char* kStartPath = "anim/base/start";
  static constexpr const char* kClearPath = "anim/base/clear";
  static constexpr const char* kGameoverPath = "anim/base/gameover";
  static constexpr const char* kPlayerLifePath = "anim/base/player_life/game2_life";
  static constexpr const char* kEnemyLifePath = "anim/base/enemy_life/game2_life";

  // Class-level state: one copy per world.
  struct Statics {
    MainProcessCode* mainProcessCode = nullptr;  // the hub, found at start-up
    GameObject* objectGame2Base = nullptr;       // the screen's base object; nullptr while not shown
    std::int32_t player_action = ACTION_WAIT;
    float player_timer = 0;                      // seconds left of the hero's action; 0 when idle
    bool player_attack = false;                  // a counter is pending
    std::int32_t player_attack_action = 0;       // the pending counter: ACTION_ATTACK_TOP or _UNDER
    float player_attack_wait = 0;                // seconds until the pending counter lands
    std::int32_t vibration_type = VIBRATION_NONE;
    float vibration_timer = 0;                   // seconds left of the shake
    std::int32_t enemy_action = ACTION_WAIT;
    float enemy_timer = 0;                       // seconds left of the enemy's action
    bool enemy_attack = false;                   // the current attack has not landed yet
    float enemy_attack_timer = 0;                // countdown to the next attack, level-scaled seconds
    std::int32_t player_life = LIFE_MAX;
    std::int32_t enemy_life = LIFE_MAX;
    float game_level_base = LEVEL_NORMAL;        // the enemy's speed factor
    bool result = false;                         // the hero won
  };
  static Statics& statics(World& w);

  // Called by the fade step when the change to STATE_GAME2 completes: the screen, a fresh duel.
  void init() override;
  // A fresh duel from the handicaps in sub params 1 to 3: both figures idle, lives full (the
  // enemy's halved by PARAM_HALF_LIFE), the first countdown drawn; the start banner.
  void resetGame();
  // By phase: the first tap starts the fight; the fight step; a tap after the outcome writes sub
  // param 0 and fades back to play.
  void process() override;
  // The banner of the phase and the two life bars (lives clamped to 0 first).
  void updateScreen();

 protected:
  ScreenLinks links() const override;

 private:
  // One frame of the fight: shake, pending counter, hero, enemy, guards, next attack.
  void fight();
  // The guard of action on a press of the button with input code, when the hero is idle. The
  // code is taken either way.
  void guard(std::int32_t code, std::int32_t action, const char* clip);
  // The blow of the enemy's attack lands on the hero's guard or on the hero.
  void enemyBlowLands();
  // The enemy's next attack starts, on the side the hero's guard leaves open.
  void startEnemyAttack();
  // A countdown drawn in [ATTACK_WAIT_MIN, ATTACK_WAIT_MAX], or ATTACK_WAIT_STEADY with PARAM_STEADY.
  float nextAttackWait();
  // The hero's or the enemy's animation player (nullptr when the screen is not up).
  AnimationPlayer* player() const;
  AnimationPlayer* enemy() const;
  GameObject* part(const char* path) const;
};

}  // namespace escape
