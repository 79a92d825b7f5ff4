/*
 * Walks a stage's states breadth first by acting in a real room and records each state and move in
 * a graph. The start becomes node 0, then nodes are taken in the order they were added: reach puts
 * the world into the node, tryAction plays one action and files its outcome. Both share current,
 * the node the world is known to be in, and a false from either ends the search. The separate
 * replay plays one given path without a graph.
 */
#include "explorer.h"

#include "check_world.h"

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

}  // namespace

struct Explorer::Impl {
  Explorer& e;
  SearchResult& out;
  StateGraph& g;
  std::int32_t current = -1;  // the node the world is in, -1 when unknown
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

  // Puts the world into node's state.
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

  // False when the search must stop.
  bool tryAction(std::int32_t node, const Action& a) {
    const std::uint16_t ai = g.intern(a);
    Result r = e.room_->act(a);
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
        RoomState s = e.room_->read();
        const RoomState& from = g.states[static_cast<std::size_t>(node)];
        if (s.key() == from.key()) {
          // Unchanged; the world stays in node unless a scene left other objects shown.
          if (s.shown != from.shown) current = -1;
          note(Outcome::Settled, node);
          return true;
        }
        // Asked before the lookup, so accept also sees moves to states already known. A stop from
        // here leaves completion as Complete; stopped is what tells the caller otherwise.
        if (e.accept && !e.accept(from, s, a)) {
          stopped = true;
          return false;
        }
        const bool known = g.index.contains(s.key());
        // The cap bites at a state that would be one too many: with maxStates 3, moves among the
        // three states kept are still recorded, and a fourth state gives StateCap. Exactly three
        // reachable states can end Complete.
        if (!known && g.states.size() >= e.limits_.maxStates) {
          out.completion = Completion::StateCap;
          return false;
        }
        auto [to, added] = g.add(std::move(s), node, ai);
        g.moves[static_cast<std::size_t>(node)].push_back({ai, Outcome::Settled, to});
        note(Outcome::Settled, to);
        g.effective[ai] = true;
        current = to;
        return true;
      }
      case Outcome::Miss:
      case Outcome::Clear:
      case Outcome::Leave:
        // No state follows, so the move has target -1, and current is cleared because the world is
        // no longer at a node the graph knows.
        g.moves[static_cast<std::size_t>(node)].push_back({ai, r.outcome, -1});
        note(r.outcome, -1);
        g.effective[ai] = true;
        current = -1;
        return true;
      case Outcome::Unsettled:
      case Outcome::Fault:
        g.problems.push_back({node, a, r.outcome, r.detail});
        note(r.outcome, -1);
        current = -1;
        return true;
    }
    return true;
  }

  void run() {
    const auto began = Clock::now();
    out.method = e.method_;
    if (enter()) {
      g.add(e.room_->read(), -1, 0);
      current = 0;
      // Indexed, with the size read again each time round, because tryAction adds states while the
      // loop runs. Taking nodes in the order added makes the first way found to a state a shortest
      // one: if node 0 leads to 1 and 2, both are explored before anything found from 1.
      for (std::size_t n = 0; n < g.states.size(); ++n) {
        // Looked at once per state, so a search may run past maxSeconds by the actions of one
        // state.
        if (since(began) > e.limits_.maxSeconds) {
          out.completion = Completion::TimeCap;
          break;
        }
        const auto node = static_cast<std::int32_t>(n);
        if (!reach(node)) break;
        bool go = true;
        for (const Action& a : e.room_->actions()) {
          if (e.consider && !e.consider(a)) continue;
          // The previous action may have moved the world, so the node is put back before each one.
          if (!reach(node) || !tryAction(node, a)) {
            go = false;
            break;
          }
        }
        if (!go) break;
      }
    }
    out.seconds = since(began);
  }
};

Explorer::Explorer(CheckWorld& world, int stage, Limits limits, SearchMethod method)
    : world_(world), stage_(stage), limits_(limits), method_(method) {}

Explorer::~Explorer() = default;

SearchResult Explorer::run(bool* stopped) {
  SearchResult out;
  Impl impl{*this, out, out.graph};
  impl.run();
  if (stopped) *stopped = impl.stopped;
  return out;
}

SearchResult explore(CheckWorld& world, int stage, const Limits& limits, SearchMethod method) {
  return Explorer(world, stage, limits, method).run();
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
