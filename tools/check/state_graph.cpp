/*
 * Stores each explored state once, under a node number shared by the per-node arrays, with a hash
 * map from state key to node to spot repeats. Actions are numbered the same way by intern, and add
 * records such an index beside the parent node. pathTo follows those two records back to the
 * start.
 */
#include "state_graph.h"

#include <algorithm>

namespace escape {

std::uint16_t StateGraph::intern(const Action& a) {
  for (std::size_t i = 0; i < actions.size(); ++i)
    if (actions[i] == a) return static_cast<std::uint16_t>(i);
  actions.push_back(a);
  effective.push_back(false);
  touched.push_back(false);
  untouchable.emplace_back();
  return static_cast<std::uint16_t>(actions.size() - 1);
}

std::pair<std::int32_t, bool> StateGraph::add(RoomState state, std::int32_t from, std::uint16_t action) {
  // The key is made before state is moved from, since arguments have no fixed order of evaluation.
  std::string key = state.key();
  return add(std::move(state), from, action, std::move(key));
}

std::pair<std::int32_t, bool> StateGraph::add(RoomState state, std::int32_t from, std::uint16_t action, std::string key) {
  auto it = index.find(key);
  if (it != index.end()) return {it->second, false};
  // The size before the pushes is the new node's number, so every per-node array must grow here
  // together.
  const auto node = static_cast<std::int32_t>(states.size());
  index.emplace(std::move(key), node);
  states.push_back(std::move(state));
  parent.push_back(from);
  via.push_back(action);
  moves.emplace_back();
  tried.emplace_back();
  return {node, true};
}

std::int32_t StateGraph::find(const std::string& key) const {
  auto it = index.find(key);
  return it == index.end() ? -1 : it->second;
}

std::vector<Action> StateGraph::pathTo(std::int32_t node) const {
  std::vector<Action> path;
  // Node 0 ends the walk, and a -1 from find gives an empty path.
  for (std::int32_t n = node; n > 0; n = parent[static_cast<std::size_t>(n)])
    path.push_back(actions[via[static_cast<std::size_t>(n)]]);
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace escape
