#include "explorer.h"

#include "check_world.h"
#include "search_worlds.h"

namespace escape {

const char* completionName(Completion c) {
  switch (c) {
    case Completion::Complete: return "complete";
    case Completion::StateCap: return "over the state cap";
    case Completion::TimeCap: return "over the time cap";
    case Completion::Failed: return "failed";
  }
  return "?";
}

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// States explored at once, at most: a longer step of the search is taken in pieces.
constexpr std::size_t kBatch = 512;

// One action a helper world tried from a state, and how it ended.
struct Tried {
  Action action;
  Result result;
  RoomState after;                // Settled: the state after it
  std::int64_t reachFrames = 0;   // frames spent reaching the state again before it (by replay)
  std::string reachFailure;       // the state could not be reached again before it
};

// What a helper world found from one state.
struct Explored {
  std::int64_t startFrames = 0;   // frames spent reaching the state (by replay)
  std::string startFailure;       // it could not be reached
  std::vector<Action> offered;    // the room's actions there
  std::vector<Tried> tried;       // the actions asked for, in order, as far as they went
};

}  // namespace

struct Explorer::Impl {
  Explorer& e;
  SearchResult& out;
  StateGraph& g;
  std::int32_t current = -1;  // the node the search's own world is in, -1 when unknown
  bool stopped = false;

  bool fail(std::string why) {
    out.completion = Completion::Failed;
    out.failure = std::move(why);
    return false;
  }

  bool enter() {
    e.room_.reset();
    if (std::string why = e.world_.enterPlay(e.stage_); !why.empty()) return fail(why);
    e.room_ = std::make_unique<Room>(e.world_, e.stage_);
    if (!e.room_->setupFault().empty()) return fail(e.room_->setupFault());
    return true;
  }

  // Puts a room into state s: written back, or played from a fresh play screen along path
  // (frames counted into frames). Empty, or why it could not.
  static std::string putBack(SearchWorlds& worlds, SearchWorlds::Seat& seat, SearchMethod method, const RoomState& s,
                             const std::vector<Action>& path, std::int64_t& frames) {
    if (method == SearchMethod::Restore) {
      if (!seat.room) return seat.fault;
      if (!seat.room->restore(s)) return "a state does not fit the room it was read from";
      return {};
    }
    if (!worlds.enter(seat)) return seat.fault;
    for (const Action& a : path) {
      Result r = seat.room->act(a);
      frames += r.frames;
      if (r.outcome != Outcome::Settled)
        return "replaying " + a.describe() + " towards state " + s.describe() + " ended " + outcomeName(r.outcome) +
               (r.detail.empty() ? "" : ": " + r.detail);
    }
    if (seat.room->read().key() != s.key()) return "replaying the way to state " + s.describe() + " reached another state";
    return {};
  }

  // In a helper world: the actions from state s (reached by path when replaying), one after the
  // other, the state put back before each one that left it.
  static Explored exploreIn(SearchWorlds& worlds, SearchWorlds::Seat& seat, SearchMethod method, const RoomState& s,
                            const std::vector<Action>& path, const std::vector<Action>& actions) {
    Explored x;
    x.startFailure = putBack(worlds, seat, method, s, path, x.startFrames);
    if (!x.startFailure.empty()) return x;
    x.offered = seat.room->actions();
    const std::string key = s.key();
    bool in = true;
    for (const Action& a : actions) {
      Tried t;
      t.action = a;
      if (!in) {
        t.reachFailure = putBack(worlds, seat, method, s, path, t.reachFrames);
        if (!t.reachFailure.empty()) {
          x.tried.push_back(std::move(t));
          return x;
        }
        in = true;
      }
      t.result = seat.room->act(a);
      if (t.result.outcome == Outcome::Settled) {
        t.after = seat.room->read();
        // Unchanged, the room stays in the state unless a scene left other objects shown.
        in = t.after.shown == s.shown && t.after.key() == key;
      } else {
        in = t.result.outcome == Outcome::Untouchable;  // nothing was touched
      }
      x.tried.push_back(std::move(t));
    }
    return x;
  }

  // Puts the search's own world into node's state.
  bool reach(std::int32_t node) {
    const RoomState& s = g.states[static_cast<std::size_t>(node)];
    // Nothing to do after an action that changed nothing, which spares a restore or a whole
    // replay.
    if (current == node) return true;
    if (e.method_ == SearchMethod::Restore) {
      if (!e.room_->restore(s)) return fail("a state does not fit the room it was read from");
      current = node;
      return true;
    }
    if (!enter()) return false;
    for (const Action& a : g.pathTo(node)) {
      Result r = e.room_->act(a);
      out.frames += r.frames;
      if (r.outcome != Outcome::Settled)
        return fail("replaying " + a.describe() + " towards state " + s.describe() + " ended " + outcomeName(r.outcome) +
                    (r.detail.empty() ? "" : ": " + r.detail));
    }
    // That each step settled does not prove the way led back to the same place, so the state read
    // must have the key stored for the node.
    if (e.room_->read().key() != s.key()) return fail("replaying the way to state " + s.describe() + " reached another state");
    current = node;
    return true;
  }

  // Takes how action a ended from node (whose key is fromKey) into the graph (after: the state it
  // settled in). False when the search must stop.
  bool record(std::int32_t node, const std::string& fromKey, const Action& a, const Result& r, RoomState after) {
    const std::uint16_t ai = g.intern(a);
    ++out.actionsTried;
    out.frames += r.frames;
    auto note = [&](Outcome o, std::int32_t to) {
      if (e.keepTried) g.tried[static_cast<std::size_t>(node)].push_back({ai, o, to});
    };
    if (r.outcome != Outcome::Untouchable) g.touched[ai] = true;
    switch (r.outcome) {
      case Outcome::Untouchable:
        // Nothing was touched; only the page may have turned.
        if (g.untouchable[ai].empty()) g.untouchable[ai] = r.detail;
        note(r.outcome, -1);
        return true;
      case Outcome::Settled: {
        const RoomState& from = g.states[static_cast<std::size_t>(node)];
        std::string key = after.key();
        if (key == fromKey) {
          note(Outcome::Settled, node);
          return true;
        }
        if (e.accept && !e.accept(from, after, a)) {
          stopped = true;
          return false;
        }
        const bool known = g.index.contains(key);
        if (!known && g.states.size() >= e.limits_.maxStates) {
          out.completion = Completion::StateCap;
          return false;
        }
        auto [to, added] = g.add(std::move(after), node, ai, std::move(key));
        g.moves[static_cast<std::size_t>(node)].push_back({ai, Outcome::Settled, to});
        note(Outcome::Settled, to);
        g.effective[ai] = true;
        return true;
      }
      case Outcome::Miss:
      case Outcome::Clear:
      case Outcome::Leave:
        g.moves[static_cast<std::size_t>(node)].push_back({ai, r.outcome, -1});
        note(r.outcome, -1);
        g.effective[ai] = true;
        return true;
      case Outcome::Unsettled:
      case Outcome::Fault:
        g.problems.push_back({node, a, r.outcome, r.detail});
        note(r.outcome, -1);
        return true;
    }
    return true;
  }

  // Tries a from node in the search's own world. False when the search must stop.
  bool tryAction(std::int32_t node, const std::string& fromKey, const Action& a) {
    Result r = e.room_->act(a);
    RoomState after;
    bool stays = r.outcome == Outcome::Untouchable;
    if (r.outcome == Outcome::Settled) {
      after = e.room_->read();
      stays = after.shown == g.states[static_cast<std::size_t>(node)].shown && after.key() == fromKey;
    }
    if (!stays) current = -1;
    return record(node, fromKey, a, r, std::move(after));
  }

  bool wanted(const Action& a) const { return !e.consider || e.consider(a); }

  // Takes what a helper found from node into the graph, asking consider afresh before each
  // action; from the first action it did not try as asked now, node is explored on in the
  // search's own world. False when the search must stop.
  bool merge(std::int32_t node, Explored& x) {
    out.frames += x.startFrames;
    if (!x.startFailure.empty()) return fail(x.startFailure);
    const std::string fromKey = g.states[static_cast<std::size_t>(node)].key();
    std::size_t k = 0;
    for (std::size_t i = 0; i < x.offered.size(); ++i) {
      const Action& a = x.offered[i];
      if (!wanted(a)) continue;
      if (k >= x.tried.size() || !(x.tried[k].action == a)) {
        current = -1;
        for (std::size_t j = i; j < x.offered.size(); ++j) {
          const Action& b = x.offered[j];
          if (!wanted(b)) continue;
          if (!reach(node) || !tryAction(node, fromKey, b)) return false;
        }
        return true;
      }
      Tried& t = x.tried[k++];
      out.frames += t.reachFrames;
      if (!t.reachFailure.empty()) return fail(t.reachFailure);
      if (!record(node, fromKey, a, t.result, std::move(t.after))) return false;
    }
    return true;
  }

  void run() {
    const auto began = Clock::now();
    out.method = e.method_;
    SearchWorlds& worlds = *e.helpers_;
    if (enter()) {
      g.add(e.room_->read(), -1, 0);
      current = 0;
      bool go = true;
      for (std::size_t n = 0; go && n < g.states.size();) {
        const std::size_t end = std::min(g.states.size(), n + kBatch);
        std::vector<std::vector<Action>> asked(end - n), paths(end - n);
        for (std::size_t i = 0; i < asked.size(); ++i) {
          for (const Action& a : actionsIn(g.states[n + i]))
            if (wanted(a)) asked[i].push_back(a);
          if (e.method_ == SearchMethod::Replay) paths[i] = g.pathTo(static_cast<std::int32_t>(n + i));
        }
        std::vector<Explored> found(end - n);
        const SearchMethod method = e.method_;
        worlds.forEach(found.size(), [&](std::size_t i, SearchWorlds::Seat& seat) {
          found[i] = exploreIn(worlds, seat, method, g.states[n + i], paths[i], asked[i]);
        });
        for (std::size_t i = 0; go && i < found.size(); ++i) {
          if (since(began) > e.limits_.maxSeconds) {
            out.completion = Completion::TimeCap;
            go = false;
            break;
          }
          go = merge(static_cast<std::int32_t>(n + i), found[i]);
        }
        n = end;
      }
    }
    out.seconds = since(began);
  }
};

Explorer::Explorer(CheckWorld& world, int stage, Limits limits, SearchMethod method, SearchWorlds* helpers)
    : world_(world), stage_(stage), limits_(limits), method_(method), helpers_(helpers) {
  if (!helpers_) {
    ownHelpers_ = std::make_unique<SearchWorlds>(world.options(), stage, nullptr);
    helpers_ = ownHelpers_.get();
  }
}

Explorer::~Explorer() = default;

SearchResult Explorer::run(bool* stopped) {
  SearchResult out;
  Impl impl{*this, out, out.graph};
  impl.run();
  if (stopped) *stopped = impl.stopped;
  return out;
}

SearchResult explore(CheckWorld& world, int stage, const Limits& limits, SearchMethod method, SearchWorlds* helpers) {
  return Explorer(world, stage, limits, method, helpers).run();
}

Replay replay(CheckWorld& world, int stage, const std::vector<Action>& path) {
  Replay out;
  if (std::string why = world.enterPlay(stage); !why.empty()) {
    out.failure = why;
    return out;
  }
  Room room(world, stage);
  out.states.push_back(room.read());
  for (std::size_t i = 0; i < path.size(); ++i) {
    out.last = room.act(path[i]);
    // Another outcome is accepted on the last action alone. A path of three that clears on its
    // third gives three states and no failure; clearing on the second sets failure.
    if (out.last.outcome != Outcome::Settled) {
      if (i + 1 != path.size())
        out.failure = path[i].describe() + " ended " + outcomeName(out.last.outcome) +
                      (out.last.detail.empty() ? "" : ": " + out.last.detail);
      return out;
    }
    out.states.push_back(room.read());
  }
  return out;
}

}  // namespace escape
