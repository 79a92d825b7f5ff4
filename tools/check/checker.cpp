#include "checker.h"

#include <algorithm>
#include <chrono>

#include "analysis.h"
#include "solution_script.h"

namespace escape {

namespace {

// Dead ends and farthest states whose ways are played again to prove the search true.
constexpr std::size_t kReplayedDeadEnds = 50;
constexpr std::size_t kReplayedFarthest = 10;

// The nodes from the start to node, both included.
std::vector<std::int32_t> chainTo(const StateGraph& g, std::int32_t node) {
  std::vector<std::int32_t> chain;
  for (std::int32_t n = node; n >= 0; n = g.parent[static_cast<std::size_t>(n)]) chain.push_back(n);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

// Plays the way to each chosen node (and, for a losing move, the move) from a fresh play screen;
// empty when every one reached the states the search found, else what went otherwise.
std::string verify(const CheckOptions& options, int stage, const StateGraph& g, const Analysis& a) {
  std::vector<std::pair<std::int32_t, int>> checks;  // node, and the action that must lose after it (-1: none)
  if (a.clearFrom >= 0) checks.push_back({a.clearFrom, -1});
  if (a.leaveFrom >= 0) checks.push_back({a.leaveFrom, -1});
  for (std::size_t i = 0; i < a.deadEnds.size() && i < kReplayedDeadEnds; ++i) checks.push_back({a.deadEnds[i], -1});
  std::vector<std::uint16_t> seen;
  for (const LosingMove& m : a.losing)
    if (std::find(seen.begin(), seen.end(), m.action) == seen.end()) {
      seen.push_back(m.action);
      checks.push_back({m.node, m.action});
    }
  const auto n = static_cast<std::int32_t>(g.states.size());
  for (std::int32_t i = std::max<std::int32_t>(1, n - static_cast<std::int32_t>(kReplayedFarthest)); i < n; ++i)
    checks.push_back({i, -1});

  CheckWorld world(options.world);
  for (auto [node, losing] : checks) {
    std::vector<Action> path = g.pathTo(node);
    if (losing >= 0) path.push_back(g.actions[static_cast<std::size_t>(losing)]);
    Replay r = replay(world, stage, path);
    if (!r.failure.empty()) return "the way to " + g.states[static_cast<std::size_t>(node)].describe() + " did not play: " + r.failure;
    const auto chain = chainTo(g, node);
    for (std::size_t k = 0; k < chain.size() && k < r.states.size(); ++k) {
      const RoomState& want = g.states[static_cast<std::size_t>(chain[k])];
      if (r.states[k].key() != want.key())
        return "playing the way to " + want.describe() + " reached " + r.states[k].describe();
    }
    if (r.states.size() < chain.size()) return "the way to " + g.states[static_cast<std::size_t>(node)].describe() + " ended early";
    if (losing >= 0 && r.last.outcome != Outcome::Miss)
      return g.actions[static_cast<std::size_t>(losing)].describe() + " from " +
             g.states[static_cast<std::size_t>(node)].describe() + " ended " + outcomeName(r.last.outcome) + ", not in the miss";
  }
  return {};
}

StateRef refOf(const StateGraph& g, std::int32_t node) {
  return {g.states[static_cast<std::size_t>(node)].describe(), g.pathTo(node)};
}

void fill(StageReport& r, const CheckOptions& options, const SearchResult& s) {
  const StateGraph& g = s.graph;
  r.completion = s.completion;
  r.failure = s.failure;
  r.method = s.method;
  r.states = g.states.size();
  r.actionsTried = s.actionsTried;
  r.frames = s.frames;
  if (g.states.empty()) return;
  const Analysis a = analyse(g);

  std::int32_t from = a.clearFrom >= 0 ? a.clearFrom : a.leaveFrom;
  if (from >= 0) {
    r.end = a.clearFrom >= 0 ? Outcome::Clear : Outcome::Leave;
    r.solutionPath = g.pathTo(from);
    r.solutionPath.push_back(g.actions[a.clearFrom >= 0 ? a.clearAction : a.leaveAction]);
    std::vector<std::string> keys;
    for (std::int32_t node : chainTo(g, from))
      if (node != 0) keys.push_back(g.states[static_cast<std::size_t>(node)].key());
    SolutionScript script = writeSolution(options.world, r.stage, r.solutionPath, keys, r.end);
    r.solution = std::move(script.lines);
    r.solutionFailure = std::move(script.failure);
  }
  for (const LosingMove& m : a.losing) r.losing.push_back({g.actions[m.action], refOf(g, m.node)});
  if (s.completion == Completion::Complete)
    for (std::int32_t node : a.deadEnds) r.deadEnds.push_back(refOf(g, node));
  for (std::uint16_t i : a.neverEffective) r.neverEffective.push_back(g.actions[i]);
  for (std::uint16_t i : a.untouchable) r.untouchable.push_back({g.actions[i], g.untouchable[i]});
  for (const Problem& p : g.problems)
    r.problems.push_back(std::string(outcomeName(p.outcome)) + ": " + p.detail + " (" + p.action.describe() + " from " +
                         g.states[static_cast<std::size_t>(p.node)].describe() + ", reached by " +
                         describePath(g.pathTo(p.node)) + ")");
}

}  // namespace

StageReport checkStage(const CheckOptions& options, int stage) {
  const auto began = std::chrono::steady_clock::now();
  StageReport r;
  r.stage = stage;
  SearchResult s;
  {
    CheckWorld world(options.world);
    s = explore(world, stage, options.limits, SearchMethod::Restore);
  }
  if (s.completion != Completion::Failed && !s.graph.states.empty()) {
    const Analysis a = analyse(s.graph);
    if (std::string mismatch = verify(options, stage, s.graph, a); !mismatch.empty()) {
      CheckWorld world(options.world);
      s = explore(world, stage, options.limits, SearchMethod::Replay);
      r.methodNote = "its state cannot be put back by writing it: " + mismatch;
    }
  }
  fill(r, options, s);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  return r;
}

}  // namespace escape
