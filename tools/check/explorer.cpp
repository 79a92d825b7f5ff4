#include "explorer.h"

#include <memory>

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

class Search {
 public:
  Search(CheckWorld& world, int stage, const Limits& limits, SearchMethod method, SearchResult& out)
      : world_(world), stage_(stage), limits_(limits), method_(method), out_(out), g_(out.graph) {}

  void run() {
    const auto began = Clock::now();
    out_.method = method_;
    if (!enter()) return finish(began);
    g_.add(room_->read(), -1, 0);
    current_ = 0;
    for (std::size_t n = 0; n < g_.states.size(); ++n) {
      if (since(began) > limits_.maxSeconds) {
        out_.completion = Completion::TimeCap;
        break;
      }
      const auto node = static_cast<std::int32_t>(n);
      if (!reach(node)) break;
      const std::vector<Action> actions = room_->actions();
      bool stop = false;
      for (const Action& a : actions) {
        if (!reach(node)) {
          stop = true;
          break;
        }
        if (!tryAction(node, a)) {
          stop = true;
          break;
        }
      }
      if (stop) break;
    }
    finish(began);
  }

 private:
  void finish(Clock::time_point began) { out_.seconds = since(began); }

  bool fail(std::string why) {
    out_.completion = Completion::Failed;
    out_.failure = std::move(why);
    return false;
  }

  bool enter() {
    room_.reset();
    if (std::string why = world_.enterPlay(stage_); !why.empty()) return fail(why);
    room_ = std::make_unique<Room>(world_, stage_);
    return true;
  }

  // Puts the world into node's state.
  bool reach(std::int32_t node) {
    const RoomState& s = g_.states[static_cast<std::size_t>(node)];
    if (current_ == node) return true;
    if (method_ == SearchMethod::Restore) {
      if (!room_->restore(s)) return fail("a state does not fit the room it was read from");
      current_ = node;
      return true;
    }
    if (!enter()) return false;
    for (const Action& a : g_.pathTo(node)) {
      Result r = room_->act(a);
      out_.frames += r.frames;
      if (r.outcome != Outcome::Settled)
        return fail("replaying " + a.describe() + " towards state " + s.describe() + " ended " + outcomeName(r.outcome) +
                    (r.detail.empty() ? "" : ": " + r.detail));
    }
    if (room_->read().key() != s.key()) return fail("replaying the way to state " + s.describe() + " reached another state");
    current_ = node;
    return true;
  }

  bool tryAction(std::int32_t node, const Action& a) {
    const std::uint16_t ai = g_.intern(a);
    Result r = room_->act(a);
    ++out_.actionsTried;
    out_.frames += r.frames;
    auto moves = [&]() -> std::vector<Move>& { return g_.moves[static_cast<std::size_t>(node)]; };
    if (r.outcome != Outcome::Untouchable) g_.touched[ai] = true;
    switch (r.outcome) {
      case Outcome::Untouchable:
        // Nothing was touched; only the page may have turned.
        if (g_.untouchable[ai].empty()) g_.untouchable[ai] = r.detail;
        return true;
      case Outcome::Settled: {
        RoomState s = room_->read();
        const RoomState& from = g_.states[static_cast<std::size_t>(node)];
        if (s.key() == from.key()) {
          // Unchanged; the world stays in node unless a scene left other objects shown.
          if (s.shown != from.shown) current_ = -1;
          return true;
        }
        if (!g_.index.contains(s.key()) && g_.states.size() >= limits_.maxStates) {
          out_.completion = Completion::StateCap;
          return false;
        }
        auto [to, added] = g_.add(std::move(s), node, ai);
        moves().push_back({ai, Outcome::Settled, to});
        g_.effective[ai] = true;
        current_ = to;
        return true;
      }
      case Outcome::Miss:
      case Outcome::Clear:
      case Outcome::Leave:
        moves().push_back({ai, r.outcome, -1});
        g_.effective[ai] = true;
        current_ = -1;
        return true;
      case Outcome::Unsettled:
      case Outcome::Fault:
        g_.problems.push_back({node, a, r.outcome, r.detail});
        current_ = -1;
        return true;
    }
    return true;
  }

  CheckWorld& world_;
  int stage_;
  Limits limits_;
  SearchMethod method_;
  SearchResult& out_;
  StateGraph& g_;
  std::unique_ptr<Room> room_;
  std::int32_t current_ = -1;  // the node the world is in, -1 when unknown
};

}  // namespace

SearchResult explore(CheckWorld& world, int stage, const Limits& limits, SearchMethod method) {
  SearchResult out;
  Search(world, stage, limits, method, out).run();
  return out;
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
