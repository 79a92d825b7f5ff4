#include "targets_walk.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <map>
#include <sstream>

#include "data/data_code.h"
#include "explorer.h"
#include "flow/main_process_code.h"
#include "parts.h"
#include "search_worlds.h"
#include "platform/animation_player.h"
#include "platform/game_object.h"
#include "platform/world.h"
#include "play/play_code.h"
#include "room.h"

namespace escape {

namespace {

const char* pageName(std::int32_t page) {
  switch (page) {
    case PlayCode::PAGE_LEFT: return "left page";
    case PlayCode::PAGE_RIGHT: return "right page";
    default: return "centre page";
  }
}

// What makes two views the same for a player: the page and every target's rectangle and picture.
std::string signature(const TargetView& v) {
  std::ostringstream o;
  o << v.where << "|" << v.page;
  for (const TapTarget& t : v.targets) o << "|" << t.path << " " << pxText(t.box) << " " << t.picture << " " << pxText(t.pictureBox);
  return o.str();
}

// Adds v unless an earlier view shows the same; then that one counts it. seen maps each view's
// signature to its place in a.views.
void keep(TargetAudit& a, std::map<std::string, std::size_t>& seen, TargetView v) {
  auto [it, added] = seen.emplace(signature(v), a.views.size());
  if (added) a.views.push_back(std::move(v));
  else ++a.views[it->second].alike;
}

// A state put back shows and hides its objects but leaves their clips where the last action left
// them. As the room came to the state, each shown clip played from its start when its object was
// shown and ran to its end: each player's autoplay clip is played again from its start, and every
// playing clip run to its end (a looping one to some pose of its loop). The clips' shows and hides
// are then undone by putting the state back again, which leaves the poses.
void settleClips(World& w) {
  std::vector<AnimationPlayer*> players;
  w.forEachLive([&](const GameObject& o, std::uint32_t) {
    if (auto* p = o.get<AnimationPlayer>()) players.push_back(p);
  });
  for (AnimationPlayer* p : players) {
    if (!p->autoplay().empty() && !p->isPlaying()) {
      p->stop();
      p->play(p->autoplay());
    }
    // A clip that has just begun takes its first pose at the first step.
    if (p->isPlaying()) p->advance(0);
    if (p->isPlaying()) p->advance(60.0f);
  }
}

std::string wayText(const RoomState& s, const std::vector<Action>& path) {
  return s.describe() + ", after " + describePath(path);
}

}  // namespace

TargetAudit auditStageTargets(const CheckOptions& options, int stage) {
  TargetAudit a;
  a.name = "stage " + std::to_string(stage);
  a.wheres = {a.name};
  CheckWorld world(options.world);
  Limits first = options.limits;
  first.maxStates = std::min(options.limits.maxStates, options.wholeStates);
  // The room of the last search serves to put every state back: they are states of one room.
  auto explorer = std::make_unique<Explorer>(world, stage, first, SearchMethod::Restore);
  SearchResult whole = explorer->run();
  if (whole.completion == Completion::Failed) {
    a.problems.push_back(a.name + ": " + whole.failure);
    return a;
  }
  // The graphs whose states are read: the whole room's, or each part's.
  std::vector<StateGraph> graphs;
  if (whole.completion == Completion::StateCap && options.limits.maxStates > first.maxStates) {
    SearchWorlds helpers(options.world, stage, options.threads);
    PartsResult p = searchInParts(helpers, options.limits, whole.graph, options.parts);
    if (p.split) {
      for (Part& part : p.parts) graphs.push_back(std::move(part.search.graph));
    } else {
      explorer = std::make_unique<Explorer>(world, stage, options.limits, SearchMethod::Restore);
      SearchResult s = explorer->run();
      if (s.completion != Completion::Complete) a.problems.push_back(a.name + ": not every state was searched");
      graphs.push_back(std::move(s.graph));
    }
  } else {
    if (whole.completion != Completion::Complete) a.problems.push_back(a.name + ": not every state was searched");
    graphs.push_back(std::move(whole.graph));
  }
  Room& room = explorer->room();
  std::map<std::string, std::size_t> seen;
  for (const StateGraph& g : graphs)
    for (std::size_t n = 0; n < g.states.size(); ++n) {
      if (!room.restore(g.states[n])) {
        a.problems.push_back(a.name + ": the state " + g.states[n].describe() + " does not fit the room");
        continue;
      }
      ++a.states;
      settleClips(world.world());
      room.restore(g.states[n]);
      for (std::int32_t page : room.pages()) {
        room.showPage(page);
        TargetView v = captureTargets(world.world(), a.name);
        v.page = pageName(page);
        v.how = wayText(g.states[n], g.pathTo(static_cast<std::int32_t>(n)));
        keep(a, seen, std::move(v));
      }
      room.showPage(PlayCode::PAGE_CENTER);
    }
  return a;
}

namespace {

// The screens around play, driven through the hub as the game drives them.
class ScreenWalk {
 public:
  ScreenWalk(const CheckWorldOptions& options, TargetAudit& audit) : cw_(options), w_(cw_.world()), a_(audit) {
    cw_.frame();
    if (GameObject* o = w_.find("System/MainProcessCode")) hub_ = o->get<MainProcessCode>();
    if (GameObject* o = w_.find("System/PlayCode")) play_ = o->get<PlayCode>();
  }

  World& world() { return w_; }
  MainProcessCode* hub() { return hub_; }
  PlayCode* play() { return play_; }
  MainProcessCode::Statics& s() { return MainProcessCode::statics(w_); }

  void run(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60); i < n; ++i) cw_.frame();
  }
  // Runs frames until done holds (false after seconds).
  bool until(const std::function<bool()>& done, double seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60); i < n; ++i) {
      if (done()) return true;
      cw_.frame();
    }
    return done();
  }
  // Changes screen through the hub's fade and waits until the new one is up and settled.
  bool enter(std::int32_t state, const char* what) {
    hub_->setChangeState(state, 0);
    if (!until([&] { return s().main_state == state && s().change_state == 0; }, 5)) {
      a_.problems.push_back("screens: the " + std::string(what) + " did not come up");
      return false;
    }
    run(1.0);
    return true;
  }
  // Reads the screen now; one that should have something to tap and has nothing is a problem.
  void capture(const std::string& where, const std::string& how, bool tappable = true) {
    a_.wheres.push_back(where);
    const std::size_t faults = w_.faults().size();
    TargetView v = captureTargets(w_, where);
    v.how = how;
    if (v.targets.empty() && tappable) a_.problems.push_back(where + ": no tap target to be found (" + how + ")");
    a_.views.push_back(std::move(v));
    if (w_.faults().size() > faults) a_.problems.push_back(where + ": " + w_.faults()[faults]);
  }
  // Keeps the advertising traps away: an overlay read must not be covered by the centre trap.
  void noTraps() {
    auto& d = DataCode::statics(w_);
    d.TRAP_CENTER_COUNT = std::numeric_limits<std::int32_t>::max();
    d.INTERSTITIAL_COUNT = std::numeric_limits<std::int32_t>::max();
  }

 private:
  CheckWorld cw_;
  World& w_;
  TargetAudit& a_;
  MainProcessCode* hub_ = nullptr;
  PlayCode* play_ = nullptr;
};

}  // namespace

TargetAudit auditScreenTargets(const CheckWorldOptions& base, const std::string& document) {
  TargetAudit a;
  a.name = "screens";
  {
    CheckWorldOptions o = base;
    o.dataDocument = document;
    ScreenWalk walk(o, a);
    if (!walk.hub() || !walk.play()) {
      a.problems.push_back("screens: the scene has no hub or play controller");
      return a;
    }
    if (!walk.until([&] { return walk.s().main_state == MainProcessCode::STATE_INTRO && walk.s().change_state == 0; }, 15)) {
      a.problems.push_back("screens: the title did not come up from the loading screen");
      return a;
    }
    walk.noTraps();
    walk.run(1.0);
    walk.capture("title", "after the loading screen");
    if (walk.enter(MainProcessCode::STATE_STAGE, "stage select")) walk.capture("stage select", "a fresh store: stage 0 open");
    walk.s().selected_stage = 0;
    if (walk.enter(MainProcessCode::STATE_PLAY, "play screen of stage 0")) {
      MainProcessCode& hub = *walk.hub();
      PlayCode& play = *walk.play();
      struct Overlay {
        const char* where;
        std::function<void()> show, hide;
        double settle;
      };
      const Overlay overlays[] = {
          {"menu", [&] { play.showMenuPopup(); }, [&] { play.hideMenuPopup(); }, 0.5},
          {"item popup", [&] { play.showItemPopup(0); }, [&] { play.hideItemPopup(); }, 0.5},
          {"review check", [&] { hub.showReviewCheck(); }, [&] { hub.hideReviewCheck(); }, 0.5},
          {"hint check", [&] { hub.showHintCheck(); }, [&] { hub.hideHintCheck(); }, 0.5},
          // The progress bars fill in 3 s before their button shows.
          {"hint wait 0", [&] { hub.showHintWait0(); }, [&] { hub.hideHintWait0(); }, 3.5},
          {"hint wait 1", [&] { hub.showHintWait1(); }, [&] { hub.hideHintWait1(); }, 0.5},
          {"hint wait 2", [&] { hub.showHintWait2(); }, [&] { hub.hideHintWait2(); }, 3.5},
          {"hint wait 3", [&] { hub.showHintWait3(); }, [&] { hub.hideHintWait3(); }, 0.5},
          {"hint", [&] { hub.showHint(); }, [&] { hub.hideHint(); }, 0.5},
          {"centre trap", [&] { hub.invokeShowTrap(); },
           [&] {
             // As its close button does: the rectangle under it goes too.
             if (GameObject* trap = walk.s().objectTrapCenterBase) trap->setActive(false);
             walk.world().sendMessage("AdMobSmartBannerCode", "hide", 0);
           },
           0.5},
          {"network", [&] { hub.showNetwork(); }, [&] { hub.hideNetwork(); }, 0.5},
      };
      for (const Overlay& ov : overlays) {
        ov.show();
        walk.run(ov.settle);
        walk.capture(ov.where, "over the play screen of stage 0");
        ov.hide();
        walk.run(0.5);
      }
    }
    // The clear and miss screens' buttons take their advertisement away as they leave.
    if (walk.enter(MainProcessCode::STATE_SUCCESS, "clear screen")) walk.capture("clear", "stage 0 cleared");
    walk.hub()->hideTrap();
    if (walk.enter(MainProcessCode::STATE_MISS, "miss screen")) walk.capture("miss", "stage 0 missed");
    walk.hub()->hideTrap();
    if (walk.enter(MainProcessCode::STATE_ENDING, "ending screen")) walk.capture("ending", "entered through the hub: it reads no input", false);
    if (walk.enter(MainProcessCode::STATE_GAME2, "duel")) {
      // After the start banner, in the fight.
      walk.run(2.0);
      walk.capture("duel", "the fight, with the default handicaps");
    }
  }
  {
    // A document that cannot be read brings up the loading screen's error popup.
    CheckWorldOptions o = base;
    o.dataDocument = "{";
    ScreenWalk walk(o, a);
    walk.run(8.0);
    walk.capture("loading error", "a data document that cannot be read");
  }
  return a;
}

}  // namespace escape
