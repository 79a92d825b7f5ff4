/*
 * Judges an explored state graph in two passes. The first notes where the clear, leaving play and
 * the misses start and marks the nodes with a way out; the second spreads those marks backwards,
 * and whatever stays unmarked is a dead end.
 */
#include "analysis.h"

#include <deque>

namespace escape {

std::vector<bool> reaching(const StateGraph& g, std::vector<bool> ways) {
  const std::size_t n = g.states.size();
  std::vector<std::vector<std::int32_t>> into(n);
  std::deque<std::int32_t> queue;
  for (std::size_t i = 0; i < n; ++i) {
    // Only a settled move leads to another node, so the target of any other outcome is not used as
    // an index.
    for (const Move& m : g.moves[i])
      if (m.outcome == Outcome::Settled) into[static_cast<std::size_t>(m.to)].push_back(static_cast<std::int32_t>(i));
    if (ways[i]) queue.push_back(static_cast<std::int32_t>(i));
  }
  while (!queue.empty()) {
    const std::int32_t node = queue.front();
    queue.pop_front();
    for (std::int32_t from : into[static_cast<std::size_t>(node)])
      if (!ways[static_cast<std::size_t>(from)]) {
        // Marking on entry queues a node at most once, so cycles end. With moves 0 to 1 to 2 and
        // only 2 marked, 1 is marked next, then 0.
        ways[static_cast<std::size_t>(from)] = true;
        queue.push_back(from);
      }
  }
  return ways;
}

Analysis analyse(const StateGraph& g) {
  Analysis a;
  const std::size_t n = g.states.size();
  std::vector<bool> way(n, false);
  // Nodes are numbered in breadth-first order, so the first hit is the nearest.
  for (std::size_t i = 0; i < n; ++i) {
    const auto node = static_cast<std::int32_t>(i);
    for (const Move& m : g.moves[i]) {
      switch (m.outcome) {
        case Outcome::Clear:
          if (a.clearFrom < 0) a.clearFrom = node, a.clearAction = m.action;
          way[i] = true;
          break;
        case Outcome::Leave:
          if (a.leaveFrom < 0) a.leaveFrom = node, a.leaveAction = m.action;
          way[i] = true;
          break;
        // A miss gives no way out: a node with nothing but misses stays unmarked and becomes a
        // dead end.
        case Outcome::Miss: a.losing.push_back({node, m.action}); break;
        default: break;
      }
    }
  }
  way = reaching(g, std::move(way));
  for (std::size_t i = 0; i < n; ++i)
    if (!way[i]) a.deadEnds.push_back(static_cast<std::int32_t>(i));
  for (std::size_t i = 0; i < g.actions.size(); ++i) {
    if (!g.touched[i]) a.untouchable.push_back(static_cast<std::uint16_t>(i));
    else if (!g.effective[i]) a.neverEffective.push_back(static_cast<std::uint16_t>(i));
  }
  return a;
}

}  // namespace escape
