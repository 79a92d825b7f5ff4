#include "solution_script.h"

#include <cmath>
#include <optional>
#include <sstream>
#include <variant>

#include "flow/main_process_code.h"
#include "glue/game_probe_impl.h"
#include "headless/runner.h"
#include "headless/script.h"
#include "platform/game_object.h"
#include "platform/world.h"
#include "play/play_code.h"

namespace escape {

namespace {

// Seconds as a script writes them: "4.1", "0.5", "12".
std::string seconds(double s) {
  std::ostringstream o;
  o << std::round(s * 10) / 10;
  return o.str();
}

class Writer {
 public:
  Writer(CheckWorld& cw, int stage, SolutionScript& out)
      : cw_(cw), w_(cw.world()), probe_(makeGameProbe(w_)), runner_(w_, probe_.get(), nullptr, {}), stage_(stage),
        out_(out) {}

  // Takes hold of the room once the play screen is up.
  void enterRoom() { room_.emplace(cw_, stage_); }

  // Runs one script line through the runner and keeps it.
  bool run(const std::string& line) {
    auto parsed = parseScript(line);
    if (auto* e = std::get_if<ScriptError>(&parsed)) return fail(line + ": " + e->message);
    out_.lines.push_back(line);
    RunOutcome o = runner_.run(std::get<std::vector<Command>>(parsed));
    if (o.status != 0) return fail("\"" + line + "\" failed: " + o.message);
    return true;
  }

  // The action's lines: a page turn when its target is not on screen, then the touch.
  bool act(const Action& a) {
    const std::string target = "event:" + std::to_string(a.event);
    Target t;
    parseTarget(target, false, t);
    Vec2 at;
    std::string why = runner_.locate(t, at);
    if (why.find("off screen") != std::string::npos && !run("reach " + target)) return false;
    if (!a.drag()) return run("tap " + target);
    const int slot = room_->slotOf(a.item);
    if (slot < 0) return fail("item " + std::to_string(a.item) + " is not held for \"" + a.describe() + "\"");
    return run("drag slot:" + std::to_string(slot) + " " + target);
  }

  // Runs frames until the room is ready again, closing popups and traps as a player would; each
  // stretch of waiting becomes a `wait` of whole tenths of a second. False on a failure; ended
  // when the stage has ended (a timer to the miss or clear screen, or a change of screen).
  bool settle(bool& ended) {
    auto& p = PlayCode::statics(w_);
    auto& hub = MainProcessCode::statics(w_);
    int frames = 0;
    auto flush = [&] {
      if (frames == 0) return;
      const int tenths = (frames + 5) / 6;
      out_.lines.push_back("wait " + seconds(tenths / 10.0));
      runner_.runFor((tenths * 6 - frames) / 60.0);
      frames = 0;
    };
    ended = false;
    for (;;) {
      if (hub.change_state != 0 || p.gameover_timer != 0 || p.clear_timer != 0) {
        ended = true;
        break;
      }
      if (hub.trap_center_flag && hub.objectTrapCenterBase && hub.objectTrapCenterBase->activeInHierarchy()) {
        flush();
        if (!run("tap INPUT_BUTTON_AD_CLOSE")) return false;
        continue;
      }
      if (interstitialShowing()) {
        flush();
        if (!run("interstitial-close")) return false;
        continue;
      }
      if (p.popup_item && !hub.trap_center_flag) {
        flush();
        if (!run("tap INPUT_BUTTON_CLOSE")) return false;
        continue;
      }
      if (!room_->busy()) break;
      if (frames > Room::kSettleLimit * 60) return fail("the room was still busy after " + seconds(Room::kSettleLimit) + " s");
      runner_.step();
      ++frames;
    }
    flush();
    return true;
  }

  // The last line: the screen the stage ends on.
  bool finish(Outcome end) {
    auto& p = PlayCode::statics(w_);
    const int state = end == Outcome::Leave ? MainProcessCode::STATE_GAME2 : MainProcessCode::STATE_SUCCESS;
    const double timeout = std::ceil(p.clear_timer + MainProcessCode::CHANGE_STATE_TIMER_SPEED + 1);
    return run("wait-until state " + std::to_string(state) + " " + seconds(timeout));
  }

  RoomState read() const { return room_->read(); }

  bool fail(std::string why) {
    if (out_.failure.empty()) out_.failure = std::move(why);
    return false;
  }

 private:
  bool interstitialShowing() const {
    for (const auto& ad : cw_.ads().onScreen())
      if (ad.kind == "interstitial") return true;
    return false;
  }

  CheckWorld& cw_;
  World& w_;
  std::unique_ptr<GameProbe> probe_;
  ScriptRunner runner_;
  int stage_;
  std::optional<Room> room_;
  SolutionScript& out_;
};

}  // namespace

SolutionScript writeSolution(const CheckWorldOptions& options, int stage, const std::vector<Action>& path,
                             const std::vector<std::string>& expectedKeys, Outcome end) {
  SolutionScript out;
  CheckWorldOptions o = options;
  o.traps = true;
  // With the data document the solution is written on the way a pasted script goes: from the
  // loading screen, the title and the stage's cell, so that the random draws and the traps'
  // counts meet it at the same moments as in escape-headless (seed 1).
  if (!o.dataDocument.empty()) o.openStages = {stage};
  CheckWorld cw(o);
  Writer w(cw, stage, out);
  if (cw.startsFromTitle()) {
    const std::string cell = "tap cell:" + std::to_string(stage);
    for (const char* line : {"wait-until state 2000 6", "tap INPUT_BUTTON_START", "wait-until state 3000", cell.c_str(),
                             "wait-until state 4000"})
      if (!w.run(line)) return out;
    out.lines.clear();  // the way in is the standalone script's own preamble
  } else if (std::string why = cw.enterPlay(stage); !why.empty()) {
    out.failure = why;
    return out;
  }
  w.enterRoom();
  for (std::size_t i = 0; i < path.size(); ++i) {
    bool ended = false;
    if (!w.act(path[i]) || !w.settle(ended)) return out;
    const bool last = i + 1 == path.size();
    if (ended != last) {
      w.fail(path[i].describe() + (ended ? " ended the stage early" : " did not end the stage"));
      return out;
    }
    if (!last && i < expectedKeys.size() && w.read().key() != expectedKeys[i]) {
      w.fail(path[i].describe() + " reached " + w.read().describe() + ", not the state the search found");
      return out;
    }
  }
  w.finish(end);
  return out;
}

std::string standaloneScript(int stage, const std::vector<std::string>& solution, Outcome end) {
  const std::string n = std::to_string(stage);
  std::ostringstream o;
  o << "# Stage " << n << "'s shortest solution as escape-check writes it, entered from its cell on the\n"
    << "# stage select of a store where the stage is open.\n"
    << "wait-until state 2000 6\n"
    << "tap INPUT_BUTTON_START\n"
    << "wait-until state 3000\n"
    << "tap cell:" << n << "\n"
    << "wait-until state 4000\n";
  for (const auto& line : solution) o << line << "\n";
  if (end == Outcome::Clear) o << "wait 2.5\n" << "expect save data_clear[" << n << "] 1\n";
  return o.str();
}

std::string standaloneStore(int stage) { return "data_open[" + std::to_string(stage) + "] 1\n"; }

}  // namespace escape
