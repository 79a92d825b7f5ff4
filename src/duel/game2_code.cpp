/*
 * Runs the duel one frame at a time, as timers and action codes kept in the class-level Statics,
 * with the phase held in the hub's sub_state. init puts the screen up and resets the duel, then
 * process follows the phase: a tap leads into fight, and a tap after the outcome hands the result
 * to the hub. Within fight, startEnemyAttack sets a timer, enemyBlowLands later settles it against
 * the hero's guard, and a successful guard leaves a pending counter for fight to finish. Both
 * kinds of blow start a shake, and the end of that shake is where a life at zero ends the duel.
 */
#include "duel/game2_code.h"

#include <algorithm>
#include <string>

#include "flow/main_process_code.h"
#include "input/input_code.h"
#include "platform/animation_player.h"
#include "platform/game_object.h"
#include "platform/world.h"
#include "sound/sound_code.h"

namespace escape {

namespace {

bool guards(std::int32_t action) {
  return action == Game2Code::ACTION_GUARD_TOP || action == Game2Code::ACTION_GUARD_UNDER;
}

bool attacks(std::int32_t action) {
  return action == Game2Code::ACTION_ATTACK_TOP || action == Game2Code::ACTION_ATTACK_UNDER;
}

// An action with a timer: a guard, an attack or a hit (1000 to 6000).
bool busy(std::int32_t action) { return action >= Game2Code::ACTION_GUARD_TOP && action <= Game2Code::ACTION_DAMAGE_UNDER; }

}  // namespace

Game2Code::Statics& Game2Code::statics(World& w) { return w.state<Statics>(); }

TemplateScreen::ScreenLinks Game2Code::links() const {
  Statics& s = statics(world());
  return {s.mainProcessCode, s.objectGame2Base};
}

// Gives nullptr while there is no base object, so whoever uses a part, here or through player and
// enemy, has to accept null.
GameObject* Game2Code::part(const char* path) const {
  GameObject* base = statics(world()).objectGame2Base;
  return base ? screenPart(*base, kTemplate, path) : nullptr;
}

AnimationPlayer* Game2Code::player() const {
  GameObject* o = part(kPlayerPath);
  return o ? o->get<AnimationPlayer>() : nullptr;
}

AnimationPlayer* Game2Code::enemy() const {
  GameObject* o = part(kEnemyPath);
  return o ? o->get<AnimationPlayer>() : nullptr;
}

// The screen has to be entered first: without a base object updateScreen returns at once and the
// part lookups find nothing to animate.
void Game2Code::init() {
  enter(MainProcessCode::STATE_GAME2, kTemplate);
  resetGame();
}

// The random wait is drawn even when the steady flag then replaces it, so the flag does not change
// how many numbers are taken from the world's generator.
float Game2Code::nextAttackWait() {
  float wait = world().random().range(ATTACK_WAIT_MIN, ATTACK_WAIT_MAX);
  if (statics(world()).mainProcessCode->getSubParams(PARAM_STEADY) == 1) wait = ATTACK_WAIT_STEADY;
  return wait;
}

// The sub params must already hold the handicaps when this runs, since they are read here and in
// nextAttackWait.
void Game2Code::resetGame() {
  World& w = world();
  Statics& s = statics(w);
  MainProcessCode& hub = *s.mainProcessCode;
  s.player_action = ACTION_WAIT;
  s.player_timer = 0;
  s.player_attack = false;
  s.player_attack_action = 0;
  s.player_attack_wait = 0;
  s.vibration_type = VIBRATION_NONE;
  s.vibration_timer = 0;
  s.enemy_action = ACTION_WAIT;
  s.enemy_timer = 0;
  s.enemy_attack = false;
  s.enemy_attack_timer = nextAttackWait();
  s.player_life = LIFE_MAX;
  s.enemy_life = LIFE_MAX;
  s.game_level_base = LEVEL_NORMAL;
  s.result = false;
  // Handicaps overwrite the defaults set above, and do so before updateScreen, so a halved enemy
  // is already drawn with 5 / 10 = 0.5 of its bar.
  if (hub.getSubParams(PARAM_HALF_LIFE) == 1) s.enemy_life = LIFE_HALF;
  if (hub.getSubParams(PARAM_SLOW) == 1) s.game_level_base = LEVEL_SLOW;
  MainProcessCode::statics(w).sub_state = PHASE_START;
  updateScreen();
  hub.setAnimation(player(), "player_wait");
  hub.setAnimation(enemy(), "enemy_wait");
}

void Game2Code::updateScreen() {
  World& w = world();
  Statics& s = statics(w);
  if (!s.objectGame2Base) return;
  const std::int32_t phase = MainProcessCode::statics(w).sub_state;
  showScreenPart(*s.objectGame2Base, kTemplate, kStartPath, phase == PHASE_START);
  showScreenPart(*s.objectGame2Base, kTemplate, kClearPath, phase == PHASE_OVER && s.result);
  showScreenPart(*s.objectGame2Base, kTemplate, kGameoverPath, phase == PHASE_OVER && !s.result);
  s.player_life = std::max(s.player_life, 0);
  s.enemy_life = std::max(s.enemy_life, 0);
  const std::pair<const char*, std::int32_t> bars[] = {{kPlayerLifePath, s.player_life}, {kEnemyLifePath, s.enemy_life}};
  for (auto [path, life] : bars)
    if (GameObject* bar = part(path)) {
      Vec3 scale = bar->localScale();
      // The bar is measured against LIFE_MAX, not against the lives the side started with: 7 lives
      // give 7 / 10 = 0.7.
      scale.x = static_cast<float>(life) / static_cast<float>(LIFE_MAX);
      bar->setLocalScale(scale);
    }
}

void Game2Code::process() {
  World& w = world();
  Statics& s = statics(w);
  MainProcessCode& hub = *s.mainProcessCode;
  // A reference into the hub's state, so assigning to it changes the phase that updateScreen
  // reads.
  auto& phase = MainProcessCode::statics(w).sub_state;
  if (phase == PHASE_START) {
    if (hub.checkInput(InputCode::INPUT_UP)) {
      phase = PHASE_FIGHT;
      updateScreen();
    }
  } else if (phase == PHASE_OVER) {
    if (hub.checkInput(InputCode::INPUT_UP)) {
      // Written before the change is requested, so the result is in place when the play state
      // takes over.
      hub.setSubParams(PARAM_RESULT, s.result ? RESULT_WON : RESULT_LOST);
      hub.setChangeState(MainProcessCode::STATE_PLAY, 0);
    }
  } else if (phase == PHASE_FIGHT) {
    fight();
  }
}

void Game2Code::fight() {
  World& w = world();
  Statics& s = statics(w);
  MainProcessCode& hub = *s.mainProcessCode;
  const float dt = w.clock().deltaTime;

  // 1. The shake of the last blow; the duel is decided only once it has settled.
  if (s.vibration_type == VIBRATION_PLAYER || s.vibration_type == VIBRATION_ENEMY) {
    s.vibration_timer -= dt;
    GameObject* hero = part(kPlayerPath);
    GameObject* foe = part(kEnemyPath);
    if (s.vibration_timer > 0) {
      GameObject* shaking = s.vibration_type == VIBRATION_PLAYER ? hero : foe;
      float x = w.random().range(-VIBRATION_X, VIBRATION_X);
      float y = w.random().range(-VIBRATION_Y, VIBRATION_Y);
      if (shaking) shaking->setLocalPosition({x, y, 0});
    } else {
      // Both figures are put back to the centre, whichever one shook, because the random offsets
      // would otherwise leave it displaced.
      s.vibration_type = VIBRATION_NONE;
      if (hero) hero->setLocalPosition({0, 0, 0});
      if (foe) foe->setLocalPosition({0, 0, 0});
      if (s.enemy_life == 0 || s.player_life == 0) {
        MainProcessCode::statics(w).sub_state = PHASE_OVER;
        s.result = s.enemy_life == 0;
        updateScreen();
        return;
      }
    }
  }

  // 2. A pending counter holds everything else (timers and guard presses) until it lands.
  if (s.player_attack) {
    // While this runs, the returns below freeze the enemy's timer and the countdown to its next
    // attack, so a guarded blow delays the next attack by the length of the wait.
    s.player_attack_wait -= dt;
    if (s.player_attack_wait > 0) return;
    s.player_attack = false;
    const bool high = s.player_attack_action == ACTION_ATTACK_TOP;
    SoundCode::playSE(w, SE_HIT, true);
    s.player_action = high ? ACTION_ATTACK_TOP : ACTION_ATTACK_UNDER;
    s.player_timer = ACTION_TIME;
    hub.setAnimation(player(), high ? "player_top_attack" : "player_down_attack");
    s.enemy_action = high ? ACTION_DAMAGE_TOP : ACTION_DAMAGE_UNDER;
    s.enemy_timer = ACTION_TIME;
    hub.setAnimation(enemy(), high ? "enemy_top_damage" : "enemy_down_damage");
    s.vibration_type = VIBRATION_ENEMY;
    s.vibration_timer = VIBRATION_TIME;
    s.enemy_life -= 1;
    updateScreen();
    return;
  }

  // 3. The hero's action runs out; a guard raised against a running attack is held until it is over.
  if (s.player_timer != 0) s.player_timer -= dt;
  // Refreshed each frame, the small value keeps the guard from expiring. Once the enemy is idle it
  // is no longer refreshed, and at 60 frames per second the next step of about 0.017 uses up the
  // 0.01 and drops the guard.
  if (guards(s.player_action) && attacks(s.enemy_action)) s.player_timer = GUARD_HOLD;
  if (!(s.player_timer > 0) && busy(s.player_action)) {
    s.player_action = ACTION_WAIT;
    s.player_timer = 0;
    hub.setAnimation(player(), "player_wait");
  }

  // 4. The enemy's action: the blow lands when its wind-up is over, then the recovery runs out.
  if (s.enemy_timer != 0) s.enemy_timer -= dt;
  // Must come before the reset below: after a very long frame both conditions can hold at once,
  // and enemyBlowLands needs enemy_action to still be the attack.
  if (s.enemy_attack && !(s.enemy_timer > ACTION_TIME)) enemyBlowLands();
  if (!(s.enemy_timer > 0) && s.enemy_action >= ACTION_ATTACK_TOP && s.enemy_action <= ACTION_DAMAGE_UNDER) {
    s.enemy_action = ACTION_WAIT;
    s.enemy_timer = 0;
    hub.setAnimation(enemy(), "enemy_wait");
  }

  // 5. Guards: a press while the hero is busy is taken and lost.
  guard(InputCode::INPUT_BUTTON_TOP, ACTION_GUARD_TOP, "player_top_guard");
  // With both buttons pressed in one frame the top guard wins, as the hero is no longer idle when
  // this call is reached.
  guard(InputCode::INPUT_BUTTON_UNDER, ACTION_GUARD_UNDER, "player_down_guard");

  // 6. The countdown to the next attack, at the enemy's pace.
  s.enemy_attack_timer -= dt * s.game_level_base;
  if (s.enemy_attack_timer > 0) return;
  startEnemyAttack();
}

void Game2Code::guard(std::int32_t code, std::int32_t action, const char* clip) {
  World& w = world();
  Statics& s = statics(w);
  // The input check stands first because it empties the slot; with the operands swapped, a press
  // by a busy hero would not be taken.
  if (!s.mainProcessCode->checkDownInput(code) || s.player_action != ACTION_WAIT) return;
  SoundCode::playSE(w, SE_GUARD, true);
  s.player_action = action;
  s.player_timer = ACTION_TIME;
  s.mainProcessCode->setAnimation(player(), clip);
}

void Game2Code::enemyBlowLands() {
  World& w = world();
  Statics& s = statics(w);
  // Cleared before anything else so that one attack lands at most once, even though its timer
  // stays below the threshold during recovery.
  s.enemy_attack = false;
  if (!attacks(s.enemy_action)) return;
  const bool high = s.enemy_action == ACTION_ATTACK_TOP;
  if (s.player_action == (high ? ACTION_GUARD_TOP : ACTION_GUARD_UNDER)) {
    // Guarded: the counter goes to the other side.
    s.player_attack = true;
    s.player_attack_action = high ? ACTION_ATTACK_UNDER : ACTION_ATTACK_TOP;
    s.player_attack_wait = ACTION_TIME;
    return;
  }
  SoundCode::playSE(w, SE_HIT, true);
  s.player_action = high ? ACTION_DAMAGE_TOP : ACTION_DAMAGE_UNDER;
  s.player_timer = ACTION_TIME;
  s.mainProcessCode->setAnimation(player(), high ? "player_top_damage" : "player_down_damage");
  // The shake is also what leads to the end of the duel: fight looks at the lives only when it
  // runs out.
  s.vibration_type = VIBRATION_PLAYER;
  s.vibration_timer = VIBRATION_TIME;
  s.player_life -= 1;
  updateScreen();
}

void Game2Code::startEnemyAttack() {
  World& w = world();
  Statics& s = statics(w);
  // Refilled as the attack starts, so waits run from start to start. The shortest, 2 / 2 = 1
  // second at normal speed, still exceeds the 0.87 seconds the attack lasts; keep that margin when
  // tuning, or a new attack would cut off the running one.
  s.enemy_attack_timer = nextAttackWait();
  const bool coin = w.random().range(0, 2) == 0;
  // A guard raised before the attack starts is always attacked on its other side.
  const bool high = s.player_action == ACTION_GUARD_UNDER || (coin && s.player_action != ACTION_GUARD_TOP);
  s.enemy_action = high ? ACTION_ATTACK_TOP : ACTION_ATTACK_UNDER;
  // Only the wind-up scales with the level. At 2 the timer is 0.74 / 2 + 0.5 = 0.87 and the blow
  // lands after 0.37 seconds; at 0.5 it is 1.98 and the blow lands after 1.48.
  s.enemy_timer = WIND_UP / s.game_level_base + ACTION_TIME;
  s.enemy_attack = true;
  s.mainProcessCode->setAnimationWithSpeed(enemy(), high ? "enemy_top_attack" : "enemy_down_attack", s.game_level_base);
}

}  // namespace escape
