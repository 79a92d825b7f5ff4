/*
 * Plays a parsed script into the world, one command at a time. run() hands a command to execute(),
 * which finds its target, queues a finger event on the seam and calls step() to play the frame
 * that takes it in. step() is also where wall-clock pacing, the duel bot, state notes and quit
 * detection happen, so waits and touches share them. Error texts travel up as strings, empty
 * meaning success; a quit also returns empty, and run() tells the two apart by quit_. The script's
 * finger and the bot's finger share the one seam, so script events first go through duelLift().
 */
#include "headless/runner.h"

#include <cmath>
#include <cstdio>
#include <thread>

#include "platform/ads.h"
#include "platform/app_services.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/http.h"
#include "platform/key_value_store.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "platform/text_label.h"
#include "platform/touch_target.h"
#include "platform/world.h"

namespace escape {

namespace {

// Wraps the text without escaping quotes or line feeds inside it, so the result is for messages
// only.
std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// A number as a stream prints it by default (six significant digits).
std::string shortNumber(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

namespace {
// The seam a runner makes for itself, over the world's ads (or none).
SessionSeam* ownSeam(World& world, std::unique_ptr<PlaceholderAds>& noAds, std::unique_ptr<SessionSeam>& seam) {
  // The world's own ad service is preferred. Otherwise a placeholder of the screen's size is
  // stored in noAds, since the seam is handed a reference and the ads must live as long as it
  // does.
  AdService* ads = world.services().ads;
  if (!ads) {
    noAds = std::make_unique<PlaceholderAds>(world.screenWidth(), world.screenHeight());
    ads = noAds.get();
  }
  seam = std::make_unique<SessionSeam>(world, *ads);
  return seam.get();
}
}  // namespace

// The seam_ initializer fills noAds_ and ownSeam_, so both must stay declared before seam_;
// declared later, their own construction would come after they were filled. Destruction runs in
// reverse order, so the seam goes before the placeholder ads it refers to.
ScriptRunner::ScriptRunner(World& world, GameProbe* probe, Screenshotter* shots, std::string shotsDir, SessionSeam* seam)
    : world_(world),
      probe_(probe),
      shots_(shots),
      shotsDir_(std::move(shotsDir)),
      seam_(seam ? *seam : *ownSeam(world, noAds_, ownSeam_)) {}

// ---- the finger

void ScriptRunner::fingerPress(Vec2 p) {
  // The bot's finger has to be released before the script's event reaches the seam, or two presses
  // would overlap. The same order holds in the other finger methods.
  duelLift();
  seam_.press(p);
  fingerDown_ = fingerEvent_ = true;
  fingerAt_ = p;
}

void ScriptRunner::fingerMove(Vec2 p) {
  duelLift();
  seam_.move(p);
  fingerEvent_ = true;
  fingerAt_ = p;
}

void ScriptRunner::fingerRelease(Vec2 p) {
  duelLift();
  seam_.release(p);
  fingerEvent_ = true;
  fingerDown_ = false;
  fingerAt_ = p;
}

void ScriptRunner::fingerCancel() {
  duelLift();
  // fingerAt_ stays at the last point, as a cancel has no position of its own.
  seam_.cancel();
  fingerEvent_ = true;
  fingerDown_ = false;
}

// ---- frames

void ScriptRunner::noteState() {
  // Journals the main state only when it differs from the one after the previous frame. An unknown
  // state is not recorded but does reset lastState_, so going 3, unknown, 3 writes 3 twice.
  if (!probe_) return;
  auto s = probe_->mainState();
  if (s && s != lastState_) world_.journal().record("state", *s);
  lastState_ = s;
}

bool ScriptRunner::step() {
  if (quit_) return false;
  HttpClient* http = world_.services().http;
  if (http && http->inFlight() > 0) {
    auto now = std::chrono::steady_clock::now();
    if (!pacing_) {
      pacing_ = true;
      paceWall_ = now;
      paceSim_ = world_.clock().time;
    }
    // The frame is due when as much wall time as simulated time has passed since pacing began.
    // With paceSim_ at 2.0 and the clock at 2.5, it waits until about 0.517 s after paceWall_. A
    // late frame does not sleep, so the run catches up.
    auto due = paceWall_ + std::chrono::duration<double>(world_.clock().time + kFrame - paceSim_);
    if (due > now) std::this_thread::sleep_until(due);
  } else {
    // Forgetting the anchor matters: unpaced frames run ahead of the wall clock, and an old anchor
    // would make the next request sleep off that whole lead.
    pacing_ = false;
  }
  // duelTouch() reads fingerEvent_, so it must run before the reset below. The second condition
  // lets a bot that was just switched off still release its finger.
  if (duelDelay_ || duelFingerDown_) duelTouch();
  fingerEvent_ = false;
  seam_.frame(kFrame);
  noteState();
  if (duelDelay_) duelWatch();
  if (afterFrame_) afterFrame_();
  if (world_.services().app && world_.services().app->quitRequested()) quit_ = true;
  return !quit_;
}

bool ScriptRunner::runFor(double seconds) {
  // Rounds to whole frames: 0.6 s is 36 frames, and 0.008 s is none.
  auto frames = static_cast<std::int64_t>(std::llround(seconds * 60.0));
  for (std::int64_t i = 0; i < frames; ++i)
    if (!step()) return false;
  return true;
}

// ---- the duel bot

void ScriptRunner::setDuelGuard(std::optional<double> seconds, std::function<double()> spread) {
  duelDelay_ = seconds;
  duelSpread_ = std::move(spread);
  // Drops a press that was scheduled under the previous setting. A bot finger already down is left
  // for the next step() to lift.
  duelPressFrame_ = -1;
  // An attack already under way when the bot starts is left alone; it answers the next one.
  duelAttackSeen_ = seconds && probe_ && !probe_->duelGuardButton().empty();
}

void ScriptRunner::duelLift() {
  if (!duelFingerDown_) return;
  duelFingerDown_ = false;
  seam_.release(duelPoint_);
}

void ScriptRunner::duelTouch() {
  if (duelFingerDown_) {
    // The release of the bot's press.
    duelLift();
    return;
  }
  // frameCount + 1 is the frame about to run. While the script's finger is busy the press stays
  // due and is tried again next frame; fingerEvent_ covers the frame of a release, when
  // fingerDown_ is already false.
  if (duelPressFrame_ < 0 || world_.clock().frameCount + 1 < duelPressFrame_ || fingerEvent_ || fingerDown_) return;
  // Cleared before the button is located, so a button that cannot be touched costs one failure per
  // attack instead of one each frame.
  duelPressFrame_ = -1;
  Target button{Target::Kind::Name, duelButton_, 0, duelButton_};
  Vec2 p;
  if (std::string why = locate(button, p); !why.empty()) {
    if (duelError_.empty()) duelError_ = "duel-guard cannot press " + why;
    return;
  }
  seam_.press(p);
  duelPoint_ = p;
  duelFingerDown_ = true;
}

void ScriptRunner::duelWatch() {
  std::string button = probe_ ? probe_->duelGuardButton() : std::string();
  // An attack is new only if no button was named after the previous frame, so one attack schedules
  // one press however long it lasts.
  if (!button.empty() && !duelAttackSeen_) {
    double delay = *duelDelay_ + (duelSpread_ ? duelSpread_() : 0.0);
    if (delay < 0) delay = 0;
    // Seen after frame 100 with a delay of 0.25 s, the press is due in frame 100 + 1 + 15 = 116;
    // with no delay it is due in frame 101, the very next one.
    duelPressFrame_ = world_.clock().frameCount + 1 + std::llround(delay * 60.0);
    duelButton_ = button;
  }
  duelAttackSeen_ = !button.empty();
}

// ---- targets

std::string ScriptRunner::checkPoint(Vec2 p, const GameObject* expected) const {
  return touchBlocker(world_, p, expected);
}

std::string ScriptRunner::locate(const Target& t, Vec2& point) const {
  SlotPictures slots;
  if (probe_) slots = [this](int slot) -> const GameObject* { return probe_->slotPicture(slot); };
  TouchSpot spot;
  // `point` is written only on success, so callers keep their own value when an error comes back.
  if (std::string why = locateTarget(world_, t, slots, spot); !why.empty()) return why;
  point = spot.point;
  return {};
}

std::string ScriptRunner::tapAt(Vec2 p) {
  fingerPress(p);
  // A quit after the press skips the release and is not reported as an error here.
  if (!step()) return {};
  fingerRelease(p);
  step();
  return {};
}

// ---- paths

GameObject* ScriptRunner::resolvePath(const std::string& path, std::string& error) const {
  GameObject* o = nullptr;
  // "@stage/door/knob" asks the probe for "@stage" and then looks up "door/knob" below it;
  // "@stage" alone gives the root itself. `error` is written only when null is returned, which
  // waitUntilShown() relies on.
  if (!path.empty() && path.front() == '@') {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    if (!probe_) {
      error = head + " needs the game (no game in this scene)";
      return nullptr;
    }
    GameObject* root = probe_->pathRoot(head);
    if (!root) {
      error = head + " names no object now";
      return nullptr;
    }
    o = slash == std::string::npos ? root : root->find(path.substr(slash + 1));
  } else {
    o = world_.find(path);
  }
  if (!o) error = path + " does not exist";
  return o;
}

// ---- commands

std::string ScriptRunner::reach(const Target& target) {
  // Looks up to five times with at most four arrow taps between, the last look following the
  // fourth tap. The caller must have checked probe_.
  for (int turn = 0; turn <= 4; ++turn) {
    if (!probe_->playing()) return "reach " + target.text + ": the play screen is not up";
    Vec2 point;
    std::string why = locate(target, point);
    if (why.empty()) return {};
    // Only an off-screen target can be helped by turning the page, and it is recognised by these
    // words in the error text. Rewording that message would stop `reach` from turning pages.
    if (why.find("off screen") == std::string::npos || turn == 4) return "reach " + why;
    Target arrow{Target::Kind::Name, probe_->pageButtonToward(target.name), 0, ""};
    if (arrow.name.empty()) return "reach " + why;
    arrow.text = arrow.name;
    Vec2 at;
    if (std::string e = locate(arrow, at); !e.empty())
      return "reach " + target.text + ": off screen and the page cannot turn that way (" + e + ")";
    tapAt(at);
    // Lets the page slide for 36 frames before looking again, as the target's position is read
    // afresh each turn.
    if (!runFor(0.6)) return {};
  }
  return "reach " + target.text + ": still off screen";
}

std::string ScriptRunner::execute(const Command& c) {
  using Op = Command::Op;
  auto needProbe = [&]() -> std::string {
    return probe_ ? std::string{} : std::string(commandName(c.op)) + " needs the game (no game in this scene)";
  };
  auto at = [&](Vec2 p) { return checkPoint(p, nullptr); };
  switch (c.op) {
    case Op::Tap: {
      Vec2 p;
      if (auto e = locate(*c.target, p); !e.empty()) return e;
      return tapAt(p);
    }
    case Op::Press:
    case Op::Move:
    case Op::Release: {
      // Without a target the event happens where the finger last was, as in a bare `release`.
      Vec2 p = fingerAt_;
      if (c.op != Op::Press && !fingerDown_) return std::string(commandName(c.op)) + ": no finger is down";
      if (c.op == Op::Press && fingerDown_) return "press: a finger is already down";
      if (c.target)
        if (auto e = locate(*c.target, p); !e.empty()) return e;
      if (c.op == Op::Press) fingerPress(p);
      else if (c.op == Op::Move) fingerMove(p);
      else fingerRelease(p);
      step();
      return {};
    }
    case Op::PressAt:
    case Op::MoveAt:
    case Op::ReleaseAt: {
      Vec2 p{c.x, c.y};
      if (c.op != Op::PressAt && !fingerDown_) return std::string(commandName(c.op)) + ": no finger is down";
      if (c.op == Op::PressAt && fingerDown_) return "press-at: a finger is already down";
      if (auto e = at(p); !e.empty()) return std::string(commandName(c.op)) + ": " + e;
      if (c.op == Op::PressAt) fingerPress(p);
      else if (c.op == Op::MoveAt) fingerMove(p);
      else fingerRelease(p);
      step();
      return {};
    }
    case Op::Drag: {
      if (fingerDown_) return "drag: a finger is already down";
      Vec2 from, to;
      if (auto e = locate(*c.target, from); !e.empty()) return e;
      fingerPress(from);
      if (!step()) return {};
      // The destination is looked up only after the press frame, so it is where the object stands
      // once the game has reacted. If it cannot be touched, the drag is cancelled rather than
      // released, and one frame delivers the cancel.
      if (auto e = locate(*c.to, to); !e.empty()) {
        fingerCancel();
        step();
        return e;
      }
      // Six moves, a frame each: from x 100 to x 400 they fall on 150, 200 and so on to 400. The
      // release then repeats the end point, making eight frames with the press.
      for (int i = 1; i <= 6; ++i) {
        float f = static_cast<float>(i) / 6.0f;
        fingerMove({lerp(from.x, to.x, f), lerp(from.y, to.y, f)});
        if (!step()) return {};
      }
      fingerRelease(to);
      step();
      return {};
    }
    case Op::Reach: {
      if (auto e = needProbe(); !e.empty()) return e;
      return reach(*c.target);
    }
    case Op::Wait:
      runFor(c.seconds);
      return {};
    case Op::WaitUntilState: {
      if (auto e = needProbe(); !e.empty()) return e;
      auto frames = static_cast<std::int64_t>(std::llround(c.seconds * 60.0));
      // The state is tested before any frame runs, so a time-out of 0 is a single check and 30 s
      // allows 1800 frames. A matching state does not count while a fade is pending.
      for (std::int64_t i = 0;; ++i) {
        if (probe_->mainState() == c.state && !probe_->fadePending()) return {};
        if (i >= frames) break;
        if (!step()) return {};
      }
      auto s = probe_->mainState();
      return "state is " + (s ? std::to_string(*s) : std::string("unknown")) +
             (probe_->fadePending() ? " (a fade is pending)" : "") + ", not " + std::to_string(c.state) + ", after " +
             shortNumber(c.seconds) + " s";
    }
    case Op::WaitUntilShown:
    case Op::WaitUntilHidden:
      return waitUntilShown(c, c.op == Op::WaitUntilShown);
    case Op::DuelGuard: {
      if (auto e = needProbe(); !e.empty()) return e;
      // No spread is passed, so one set earlier through setDuelGuard() is dropped.
      setDuelGuard(c.off ? std::nullopt : std::optional<double>(c.seconds));
      return {};
    }
    case Op::ExpectState: {
      if (auto e = needProbe(); !e.empty()) return e;
      auto s = probe_->mainState();
      if (s == c.state) return {};
      return "state is " + (s ? std::to_string(*s) : std::string("unknown")) + ", not " + std::to_string(c.state);
    }
    case Op::ExpectShown:
    case Op::ExpectHidden: {
      std::string e;
      GameObject* o = resolvePath(c.path, e);
      // A missing object fails `expect hidden` too, unlike `wait-until hidden`, which accepts it.
      if (!o) return e;
      bool shown = o->activeInHierarchy() && !o->destroyed();
      if (c.op == Op::ExpectShown && !shown) return c.path + " is hidden";
      if (c.op == Op::ExpectHidden && shown) return c.path + " is shown";
      return {};
    }
    case Op::ExpectText: {
      std::string e;
      GameObject* o = resolvePath(c.path, e);
      if (!o) return e;
      auto* label = o->get<TextLabel>();
      if (!label) return c.path + " has no text label";
      if (label->text != c.text) return c.path + " reads " + inQuotes(label->text) + ", not " + inQuotes(c.text);
      return {};
    }
    case Op::ExpectLog:
      if (world_.log().contains(c.text)) return {};
      return "no log line contains " + inQuotes(c.text);
    case Op::ExpectSave: {
      KeyValueStore* store = world_.services().store;
      if (!store) return "no progress store";
      auto v = store->read(c.key);
      if (!v) return "the store holds nothing under " + c.key;
      // The types must agree as well: a script's 3 does not match a stored float 3.0. Floats may
      // differ by 1e-6, scaled up by the expected value above 1, so 250 allows about 0.00025.
      bool same = false;
      if (std::holds_alternative<int>(c.value))
        same = std::holds_alternative<int>(*v) && std::get<int>(*v) == std::get<int>(c.value);
      else if (std::holds_alternative<float>(*v)) {
        float a = std::get<float>(*v), b = std::get<float>(c.value);
        same = std::fabs(a - b) <= 1e-6f * std::max(1.0f, std::fabs(b));
      }
      if (same) return {};
      return c.key + " holds " + describe(*v) + ", not " + describe(c.value);
    }
    case Op::ExpectItem: {
      if (auto e = needProbe(); !e.empty()) return e;
      auto item = probe_->item(c.slot);
      if (!item) return "no inventory (the play screen is not up)";
      if (*item == c.item) return {};
      return "slot " + std::to_string(c.slot) + " holds " + std::to_string(*item) + ", not " + std::to_string(c.item);
    }
    case Op::Suspend:
    case Op::Resume:
      // No frame is run here; the pause is in force for whatever command comes next.
      seam_.setPaused(c.op == Op::Suspend);
      return {};
    case Op::InterstitialClose:
      if (!seam_.closeInterstitial()) return "no interstitial is showing";
      return {};
    case Op::Screenshot: {
      if (!shots_) return "screenshots need the software renderer, which this build lacks";
      return shots_->save(world_, shotsDir_ + "/" + c.name + ".png");
    }
  }
  return "unknown command";
}

std::string ScriptRunner::waitUntilShown(const Command& c, bool shown) {
  auto frames = static_cast<std::int64_t>(std::llround(c.seconds * 60.0));
  std::string missing;
  for (std::int64_t i = 0;; ++i) {
    // resolvePath() leaves the text alone on success, so an old error would make a hidden object
    // read as missing in the final message.
    missing.clear();
    GameObject* o = resolvePath(c.path, missing);
    // The path is resolved anew each frame because the object may appear or go away meanwhile. A
    // missing or destroyed one counts as hidden.
    bool now = o && o->activeInHierarchy() && !o->destroyed();
    if (now == shown) return {};
    if (i >= frames) break;
    if (!step()) return {};
  }
  return c.path + (shown ? (missing.empty() ? " is still hidden" : " does not exist") : " is still shown") + " after " +
         shortNumber(c.seconds) + " s";
}

RunOutcome ScriptRunner::run(const std::vector<Command>& script) {
  // Records the starting state before the first command can change it.
  noteState();
  for (const auto& c : script) {
    std::size_t faultsBefore = world_.faults().size();
    std::string error = execute(c);
    // The command's own error comes first, then the bot's, then the first fault the world logged
    // during this command. The bot's error is cleared either way, so it cannot be charged to a
    // later line.
    if (error.empty() && !duelError_.empty()) error = duelError_;
    duelError_.clear();
    if (error.empty() && world_.faults().size() > faultsBefore) error = world_.faults()[faultsBefore];
    // Checked before the error, so a line cut short by the game quitting ends the run with status
    // 0.
    if (quit_) return {0, {}, true};
    if (!error.empty()) return {1, "line " + std::to_string(c.line) + ": " + error, false};
  }
  return {};
}

}  // namespace escape
