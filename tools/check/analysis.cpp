#include "analysis.h"

#include <deque>

namespace escape {

Analysis analyse(const StateGraph& g) {
  Analysis a;
  const std::size_t n = g.states.size();
  std::vector<std::vector<std::int32_t>> into(n);
  std::vector<bool> way(n, false);
  std::deque<std::int32_t> queue;
  // Nodes are numbered in breadth-first order, so the first hit is the nearest.
  for (std::size_t i = 0; i < n; ++i) {
    const auto node = static_cast<std::int32_t>(i);
    for (const Move& m : g.moves[i]) {
      switch (m.outcome) {
        case Outcome::Settled: into[static_cast<std::size_t>(m.to)].push_back(node); break;
        case Outcome::Clear:
          if (a.clearFrom < 0) a.clearFrom = node, a.clearAction = m.action;
          way[i] = true;
          break;
        case Outcome::Leave:
          if (a.leaveFrom < 0) a.leaveFrom = node, a.leaveAction = m.action;
          way[i] = true;
          break;
        case Outcome::Miss: a.losing.push_back({node, m.action}); break;
        default: break;
      }
    }
    if (way[i]) queue.push_back(node);
  }
  // Backwards from every state that has a way out.
  while (!queue.empty()) {
    const std::int32_t node = queue.front();
    queue.pop_front();
    for (std::int32_t from : into[static_cast<std::size_t>(node)])
      if (!way[static_cast<std::size_t>(from)]) {
        way[static_cast<std::size_t>(from)] = true;
        queue.push_back(from);
      }
  }
  for (std::size_t i = 0; i < n; ++i)
    if (!way[i]) a.deadEnds.push_back(static_cast<std::int32_t>(i));
  for (std::size_t i = 0; i < g.actions.size(); ++i) {
    if (!g.touched[i]) a.untouchable.push_back(static_cast<std::uint16_t>(i));
    else if (!g.effective[i]) a.neverEffective.push_back(static_cast<std::uint16_t>(i));
  }
  return a;
}

}  // namespace escape
