#pragma once
// Runs a parsed script against a world on simulated time (1/60 s a frame): touches go through
// the real input path (screen point -> camera -> hit test -> object name), checks read the scene,
// the log and the progress store. One frame per touch phase.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "headless/screenshotter.h"
#include "headless/script.h"
#include "platform/game_probe.h"
#include "platform/math.h"
#include "platform/placeholder_ads.h"
#include "session/session_seam.h"

namespace escape {

class World;
class GameObject;

struct RunOutcome {
  int status = 0;        // 0: every line held (or the game quit); 1: a line failed
  std::string message;   // "line N: <what failed>" when status is 1
  bool quit = false;     // the game quit itself; later lines were not run
};

class ScriptRunner {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  // probe and shots may be null: the commands that need them then fail with a reason. The
  // script's inputs go into the world through seam (null: one of the runner's own, over the
  // world's ads), which must outlive the runner.
  ScriptRunner(World& world, GameProbe* probe, Screenshotter* shots, std::string shotsDir,
               SessionSeam* seam = nullptr);

  RunOutcome run(const std::vector<Command>& script);

  // ---- primitives
  // Runs one frame, with the finger's event of it handed to the seam's router. While an HTTP
  // request is in flight the frame waits for the wall clock, so network time-outs stay real.
  // False once the game has quit.
  bool step();
  // Runs frames for seconds of simulated time; false once the game has quit.
  bool runFor(double seconds);
  // The screen point at the centre of target's hit area, if a finger could touch it there now;
  // else an error text ("no live object ...", "off screen", "covered by NAME", "covered by an ad").
  std::string locate(const Target& target, Vec2& point) const;
  // Press and release at point, one frame each. An error text, or empty.
  std::string tapAt(Vec2 point);
  bool quit() const { return quit_; }
  // Called after every frame the script runs (a window draws it there); null: nothing.
  void setAfterFrame(std::function<void()> afterFrame) { afterFrame_ = std::move(afterFrame); }

  // The duel bot (`duel-guard`): from the next frame on, each enemy attack of the duel is answered
  // by a press on the guard button of its side, seconds of simulated time after the attack starts
  // (0: in the frame after the one that started it, the first a finger can react in), plus
  // spread() seconds per press when given (the sum is taken as 0 when below). The bot presses only
  // in a frame in which the script's finger is up and makes no touch, and releases in the next; a
  // touch of the script's meanwhile releases the bot's finger first, and comes a frame later.
  // nullopt stops it. A button it cannot touch fails the script line that is running.
  void setDuelGuard(std::optional<double> seconds, std::function<double()> spread = {});

 private:
  std::string execute(const Command& c);
  // `reach`: taps the page arrows, waiting out each slide, until target is on screen (at most two
  // turns each way: a room is three pages wide).
  std::string reach(const Target& target);
  // Frames until the object at path is shown (or, with shown false, is not shown or gone).
  std::string waitUntilShown(const Command& c, bool shown);
  // The script's finger: one event for the coming frame, to the seam.
  void fingerPress(Vec2 p);
  void fingerMove(Vec2 p);
  void fingerRelease(Vec2 p);
  void fingerCancel();
  // The bot's event for the coming frame, when the script's finger makes none.
  void duelTouch();
  // The bot's finger lifts before one of the script's events.
  void duelLift();
  // After a frame: a new attack sets the frame of its answer.
  void duelWatch();
  std::string checkPoint(Vec2 point, const GameObject* expected) const;
  GameObject* resolvePath(const std::string& path, std::string& error) const;
  void noteState();

  World& world_;
  GameProbe* probe_;
  Screenshotter* shots_;
  std::string shotsDir_;
  std::unique_ptr<PlaceholderAds> noAds_;  // the router's ads when the world has none
  std::unique_ptr<SessionSeam> ownSeam_;
  SessionSeam& seam_;
  // The script's finger: down (at fingerAt_), and whether it made an event for the coming frame.
  bool fingerDown_ = false, fingerEvent_ = false;
  Vec2 fingerAt_;
  bool quit_ = false;
  std::function<void()> afterFrame_;
  std::optional<int> lastState_;
  // The duel bot: its delay and spread (no delay: off), whether an attack was under way after the
  // last frame, the frame count by which its press is due (-1: none) and on which button, its
  // finger (down at point after a press), and the first failure it met.
  std::optional<double> duelDelay_;
  std::function<double()> duelSpread_;
  bool duelAttackSeen_ = false;
  std::int64_t duelPressFrame_ = -1;
  std::string duelButton_;
  bool duelFingerDown_ = false;
  Vec2 duelPoint_;
  std::string duelError_;
  // Wall-clock pacing while HTTP is in flight: the moment pacing began, and the sim time then.
  bool pacing_ = false;
  std::chrono::steady_clock::time_point paceWall_;
  double paceSim_ = 0;
};

}  // namespace escape
