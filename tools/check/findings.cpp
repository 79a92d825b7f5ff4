/*
 * Turns a search's result into what the report says, together with ways to be played again as
 * proof. wholeFindings reads one graph and its analysis directly. For a search in parts, Combine
 * treats a room state as one node number per part, 0 being the part's start: exits first works out
 * which nodes lead out of play, then the other steps fill one Findings. Counts multiply over the
 * parts, while the listed states and ways are examples built by moving the parts concerned.
 */
#include "findings.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <map>
#include <sstream>

#include "analysis.h"

namespace escape {

namespace {

// Ways to dead ends and farthest states played again to prove a search true.
constexpr std::size_t kReplayedDeadEnds = 50;
constexpr std::size_t kReplayedFarthest = 10;
// Combinations of the parts' dead ends listed one by one, at most.
constexpr std::size_t kDeadEndCombinations = 1000;

// Follows parent back to the start, whose parent is negative, and turns the list round: with 2
// found from 1 and 1 from 0, node 2 gives 0, 1, 2. The start is part of the chain, so callers skip
// node 0 where they want one entry per action.
std::vector<std::int32_t> chainTo(const StateGraph& g, std::int32_t node) {
  std::vector<std::int32_t> chain;
  for (std::int32_t n = node; n >= 0; n = g.parent[static_cast<std::size_t>(n)]) chain.push_back(n);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

// Stays at the largest value instead of wrapping. Dividing tests this without overflowing: for a =
// 2^40 and b = 2^30 the limit is 2^24 - 1, b is above it, and the maximum comes back. A zero in
// either place still gives 0.
std::uint64_t product(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) return std::numeric_limits<std::uint64_t>::max();
  return a * b;
}

// Keeps one group per action and adds states to its count each time. The first from is stored
// whatever keep says, so a group is never without one; the sort in Combine::losing relies on that
// when it reads from.front().
void addLosing(std::vector<LosingMoves>& groups, const Action& a, std::uint64_t states, StateRef from, bool keep) {
  auto it = std::find_if(groups.begin(), groups.end(), [&](const LosingMoves& l) { return l.action == a; });
  if (it == groups.end()) {
    groups.push_back({a, 0, {}});
    it = groups.end() - 1;
  }
  it->states += states;
  if (keep || it->from.empty()) it->from.push_back(std::move(from));
}

// ---- a whole search

Way wholeWay(const StateGraph& g, std::int32_t node, int losing) {
  Way w;
  w.path = g.pathTo(node);
  for (std::int32_t n : chainTo(g, node))
    if (n != 0) w.keys.push_back(g.states[static_cast<std::size_t>(n)].key());
  if (losing >= 0) {
    w.path.push_back(g.actions[static_cast<std::size_t>(losing)]);
    w.loses = true;
  }
  return w;
}

void problemsOf(const StateGraph& g, const std::string& state, std::int32_t node, std::vector<std::string>& out,
                const std::vector<Action>& before) {
  for (const Problem& p : g.problems) {
    if (node >= 0 && p.node != node) continue;
    std::vector<Action> path = before;
    for (const Action& a : g.pathTo(p.node)) path.push_back(a);
    out.push_back(std::string(outcomeName(p.outcome)) + ": " + p.detail + " (" + p.action.describe() + " from " +
                  (state.empty() ? g.states[static_cast<std::size_t>(p.node)].describe() : state) + ", reached by " +
                  describePath(path) + ")");
  }
}

}  // namespace

Findings wholeFindings(const SearchResult& s, bool complete) {
  Findings f;
  const StateGraph& g = s.graph;
  f.states = g.states.size();
  if (g.states.empty()) return f;
  const Analysis a = analyse(g);
  // A clear is preferred to leaving, even when leaving is nearer.
  const std::int32_t from = a.clearFrom >= 0 ? a.clearFrom : a.leaveFrom;
  if (from >= 0) {
    f.end = a.clearFrom >= 0 ? Outcome::Clear : Outcome::Leave;
    f.solutionPath = g.pathTo(from);
    f.solutionPath.push_back(g.actions[a.clearFrom >= 0 ? a.clearAction : a.leaveAction]);
    for (std::int32_t n : chainTo(g, from))
      if (n != 0) f.solutionKeys.push_back(g.states[static_cast<std::size_t>(n)].key());
    // The ending action is in solutionPath alone; this way stops at the state it is played from,
    // so its keys match its actions one for one.
    f.ways.push_back(wholeWay(g, from, -1));
  }
  std::vector<std::uint16_t> waysLosing;
  for (const LosingMove& m : a.losing) {
    const Action& act = g.actions[m.action];
    addLosing(f.losing, act, 1, {g.states[static_cast<std::size_t>(m.node)].describe(), g.pathTo(m.node)}, true);
    if (std::find(waysLosing.begin(), waysLosing.end(), m.action) == waysLosing.end()) {
      waysLosing.push_back(m.action);
      f.ways.push_back(wholeWay(g, m.node, m.action));
    }
  }
  // In a search cut short a state may look dead because its way out was not yet found, so dead
  // ends are told of a complete one.
  if (complete) {
    f.deadEndStates = a.deadEnds.size();
    for (std::size_t i = 0; i < a.deadEnds.size(); ++i) {
      const std::int32_t n = a.deadEnds[i];
      f.deadEnds.push_back({g.states[static_cast<std::size_t>(n)].describe(), g.pathTo(n)});
      if (i < kReplayedDeadEnds) f.ways.push_back(wholeWay(g, n, -1));
    }
  }
  const auto n = static_cast<std::int32_t>(g.states.size());
  // Nodes are stored in breadth-first order, so the last ten are the farthest found. 25 states
  // give nodes 15 to 24, and 4 states give 1 to 3, as the start needs no way.
  for (std::int32_t i = std::max<std::int32_t>(1, n - static_cast<std::int32_t>(kReplayedFarthest)); i < n; ++i)
    f.ways.push_back(wholeWay(g, i, -1));
  // What an action never does can only be told of every state.
  if (complete) {
    for (std::uint16_t i : a.neverEffective) f.neverEffective.push_back(g.actions[i]);
    for (std::uint16_t i : a.untouchable) f.untouchable.push_back({g.actions[i], g.untouchable[i]});
  }
  problemsOf(g, {}, -1, f.problems, {});
  return f;
}

// ---- a search in parts

namespace {

class Combine {
 public:
  explicit Combine(const PartsResult& p) : p_(p) {
    for (const EndingAction& e : p.endings) endingActions_.push_back(e.action);
  }

  Findings run() {
    Findings f;
    f.states = 1;
    for (const Part& part : p_.parts) f.states = product(f.states, part.search.graph.states.size());
    // Must come before the rest: solution and deadEnds read the tables it fills.
    exits();
    solution(f);
    losing(f);
    deadEnds(f);
    actions(f);
    farthest(f);
    return f;
  }

 private:
  const StateGraph& graph(std::size_t part) const { return p_.parts[part].search.graph; }
  bool ending(const Action& a) const {
    return std::find(endingActions_.begin(), endingActions_.end(), a) != endingActions_.end();
  }

  // The way from the start through each part's way to its node, in part order.
  Way wayTo(const std::vector<std::int32_t>& target) const {
    Way w;
    // Holds each part's present node. Parts already walked stand at their target and later ones at
    // 0, so each key is that of a whole room state. For target {2, 1}, with node 2 reached through
    // 1, the keys are those of {1, 0}, {2, 0} and {2, 1}.
    std::vector<std::int32_t> nodes(p_.parts.size(), 0);
    for (std::size_t part = 0; part < p_.parts.size(); ++part) {
      const StateGraph& g = graph(part);
      for (std::int32_t n : chainTo(g, target[part])) {
        if (n == 0) continue;
        w.path.push_back(g.actions[g.via[static_cast<std::size_t>(n)]]);
        nodes[part] = n;
        w.keys.push_back(p_.compose(nodes).key());
      }
    }
    return w;
  }

  // "[0 1 * *] items [1 *]": the values of the listed parts (and of what no part changes),
  // "*" for those of the others.
  std::string describe(const std::vector<std::int32_t>& nodes, const std::vector<bool>& listed) const {
    const RoomState s = p_.compose(nodes);
    // Atoms that belong to no part keep -1 and are printed as they are, since no part changes
    // them.
    std::vector<int> owner(p_.atoms.size(), -1);
    for (std::size_t part = 0; part < p_.parts.size(); ++part)
      for (std::size_t atom : p_.parts[part].atoms) owner[atom] = static_cast<int>(part);
    auto hidden = [&](std::size_t atom) { return owner[atom] >= 0 && !listed[static_cast<std::size_t>(owner[atom])]; };
    std::ostringstream o;
    o << "[";
    for (std::size_t w = 0; w < p_.atoms.words; ++w) {
      o << (w ? " " : "");
      if (hidden(w)) o << "*";
      else o << p_.atoms.value(s, w);
    }
    o << "] items [";
    bool first = true, star = false;
    for (std::int32_t item : s.items) {
      auto it = std::find(p_.atoms.items.begin(), p_.atoms.items.end(), item);
      // Atoms are numbered words first, then event targets, objects and items, so an item's number
      // is its place in items plus the sizes of the groups before it.
      const std::size_t atom = p_.atoms.words + kEventTargets + p_.atoms.objects + static_cast<std::size_t>(it - p_.atoms.items.begin());
      if (it != p_.atoms.items.end() && hidden(atom)) {
        star = true;
        continue;
      }
      o << (first ? "" : " ") << item;
      first = false;
    }
    // A hidden item not held in this state may be held in another of those described, so it asks
    // for the star too. Otherwise the text would depend on the nodes of parts it says nothing
    // about.
    for (std::size_t k = 0; k < p_.atoms.items.size(); ++k)
      star = star || hidden(p_.atoms.words + kEventTargets + p_.atoms.objects + k);
    if (star) o << (first ? "*" : " *");
    o << "]";
    return o.str();
  }

  // Per part: the states with a way out of play (the clear or leaving) and those that reach one.
  void exits() {
    exitClear_.assign(p_.parts.size(), {});
    exitLeave_.assign(p_.parts.size(), {});
    good_.assign(p_.parts.size(), {});
    for (std::size_t part = 0; part < p_.parts.size(); ++part) {
      const StateGraph& g = graph(part);
      exitClear_[part].assign(g.states.size(), -1);
      exitLeave_[part].assign(g.states.size(), -1);
      for (std::size_t n = 0; n < g.states.size(); ++n)
        for (const Move& m : g.moves[n]) {
          if (ending(g.actions[m.action])) continue;
          if (m.outcome == Outcome::Clear && exitClear_[part][n] < 0) exitClear_[part][n] = m.action;
          if (m.outcome == Outcome::Leave && exitLeave_[part][n] < 0) exitLeave_[part][n] = m.action;
        }
    }
    for (std::size_t i = 0; i < p_.endings.size(); ++i) {
      const EndingAction& e = p_.endings[i];
      if (e.outcome == Outcome::Miss) continue;
      // An ending that depends on no part works from any state, which rules out dead ends and
      // gives a solution of one action.
      if (e.parts.empty()) {
        everywhere_ = true;
        everywhereAction_ = e.action;
        everywhereEnd_ = e.outcome;
        continue;
      }
      const std::size_t part = e.parts.front();
      for (std::size_t n = 0; n < e.ends.front().size(); ++n)
        if (e.ends.front()[n]) endingExits_.push_back({part, static_cast<std::int32_t>(n), i});
    }
    for (std::size_t part = 0; part < p_.parts.size(); ++part) {
      const StateGraph& g = graph(part);
      std::vector<bool> ways(g.states.size(), false);
      for (std::size_t n = 0; n < g.states.size(); ++n) ways[n] = exitClear_[part][n] >= 0 || exitLeave_[part][n] >= 0;
      for (const auto& x : endingExits_)
        if (x.part == part) ways[static_cast<std::size_t>(x.node)] = true;
      good_[part] = reaching(g, std::move(ways));
      bool any = false;
      for (bool b : good_[part]) any = any || b;
      // A part with no good node offers no way out, so it is left out of exitParts_ and its state
      // does not matter to deadEnds.
      if (any) exitParts_.push_back(part);
    }
  }

  void solution(Findings& f) {
    for (Outcome want : {Outcome::Clear, Outcome::Leave}) {
      std::size_t bestDepth = std::numeric_limits<std::size_t>::max();
      std::vector<std::int32_t> nodes;
      Action action;
      // One part is moved and the others stay at their start, so the depth in that part is the
      // length of the whole way. A tie keeps the candidate seen first.
      auto consider = [&](std::size_t part, std::int32_t node, const Action& a) {
        const std::size_t depth = graph(part).pathTo(node).size();
        if (depth >= bestDepth) return;
        bestDepth = depth;
        nodes.assign(p_.parts.size(), 0);
        nodes[part] = node;
        action = a;
      };
      if (everywhere_ && everywhereEnd_ == want) {
        bestDepth = 0;
        nodes.assign(p_.parts.size(), 0);
        action = everywhereAction_;
      }
      for (std::size_t part = 0; part < p_.parts.size(); ++part) {
        const auto& exits = want == Outcome::Clear ? exitClear_[part] : exitLeave_[part];
        for (std::size_t n = 0; n < exits.size(); ++n)
          if (exits[n] >= 0) consider(part, static_cast<std::int32_t>(n), graph(part).actions[static_cast<std::size_t>(exits[n])]);
      }
      for (const auto& x : endingExits_)
        if (p_.endings[x.ending].outcome == want) consider(x.part, x.node, p_.endings[x.ending].action);
      if (nodes.empty()) continue;
      Way w = wayTo(nodes);
      f.end = want;
      f.solutionPath = w.path;
      f.solutionKeys = w.keys;
      f.solutionPath.push_back(action);
      f.ways.push_back(std::move(w));
      return;
    }
  }

  void losing(Findings& f) {
    std::vector<LosingMoves> groups;
    std::vector<std::pair<std::size_t, Way>> nearest;  // depth, way
    for (std::size_t part = 0; part < p_.parts.size(); ++part) {
      const StateGraph& g = graph(part);
      // A miss from one node of this part counts once for each combination of the other parts:
      // beside parts of 3 and 5 states, one node stands for 15 room states and two nodes for 30.
      std::uint64_t others = 1;
      for (std::size_t q = 0; q < p_.parts.size(); ++q)
        if (q != part) others = product(others, graph(q).states.size());
      for (std::size_t n = 0; n < g.states.size(); ++n)
        for (const Move& m : g.moves[n]) {
          const Action& a = g.actions[m.action];
          if (m.outcome != Outcome::Miss || ending(a)) continue;
          std::vector<std::int32_t> nodes(p_.parts.size(), 0);
          nodes[part] = static_cast<std::int32_t>(n);
          std::vector<bool> listed(p_.parts.size(), false);
          listed[part] = true;
          // Asked before addLosing, which creates the group and would make the answer false.
          const bool first = std::none_of(groups.begin(), groups.end(), [&](const LosingMoves& l) { return l.action == a; });
          addLosing(groups, a, others, {describe(nodes, listed), g.pathTo(static_cast<std::int32_t>(n))}, false);
          if (first) {
            Way w = wayTo(nodes);
            w.path.push_back(a);
            w.loses = true;
            f.ways.push_back(std::move(w));
          }
        }
    }
    for (const EndingAction& e : p_.endings) {
      if (e.outcome != Outcome::Miss) continue;
      std::uint64_t count = 1;
      std::vector<std::int32_t> nodes(p_.parts.size(), 0);
      std::vector<bool> listed(p_.parts.size(), false);
      bool none = false;
      for (std::size_t part = 0; part < p_.parts.size(); ++part) {
        // A part the ending names is limited to its flagged nodes; another one may be in any node.
        // With parts of 4, 3 and 5 states, and 2 and 1 nodes flagged in the first two, the miss
        // starts from 2 * 1 * 5 = 10 states.
        auto it = std::find(e.parts.begin(), e.parts.end(), part);
        if (it == e.parts.end()) {
          count = product(count, graph(part).states.size());
          continue;
        }
        const auto& ends = e.ends[static_cast<std::size_t>(it - e.parts.begin())];
        std::uint64_t n = 0;
        std::int32_t first = -1;
        for (std::size_t k = 0; k < ends.size(); ++k)
          if (ends[k]) {
            ++n;
            if (first < 0) first = static_cast<std::int32_t>(k);
          }
        count = product(count, n);
        if (first < 0) none = true;
        else nodes[part] = first;
        listed[part] = true;
      }
      if (none) continue;
      Way w = wayTo(nodes);
      // The path is copied before the losing action joins it: from leads to the state, while the
      // way goes on into the miss.
      groups.push_back({e.action, count, {{describe(nodes, listed), w.path}}});
      w.path.push_back(e.action);
      w.loses = true;
      f.ways.push_back(std::move(w));
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const LosingMoves& a, const LosingMoves& b) { return a.from.front().path.size() < b.from.front().path.size(); });
    f.losing = std::move(groups);
  }

  void deadEnds(Findings& f) {
    if (everywhere_) return;
    std::vector<bool> listed(p_.parts.size(), false);
    for (std::size_t part : exitParts_) listed[part] = true;
    // Per exit part, its states from which it reaches no way out.
    std::vector<std::vector<std::int32_t>> bad(p_.parts.size());
    std::uint64_t count = 1;
    for (std::size_t part = 0; part < p_.parts.size(); ++part) {
      if (!listed[part]) {
        count = product(count, graph(part).states.size());
        continue;
      }
      for (std::size_t n = 0; n < good_[part].size(); ++n)
        if (!good_[part][n]) bad[part].push_back(static_cast<std::int32_t>(n));
      // One exit part that is good in all its nodes makes the count 0, since the room can then be
      // left through it whatever the others do.
      count = product(count, bad[part].size());
    }
    // Counts room states, while the list below has one entry per combination of the exit parts.
    // With 2 and 3 bad nodes and a further part of 4 states without exits, 24 states are counted
    // for 6 entries. With no exit parts at all, a single entry stands for the whole room.
    f.deadEndStates = count;
    if (count == 0) return;
    // Every combination of the exit parts' bad states, nearest first (odometer order).
    std::vector<std::size_t> at(p_.parts.size(), 0);
    for (std::size_t listedCount = 0; listedCount < kDeadEndCombinations; ++listedCount) {
      std::vector<std::int32_t> nodes(p_.parts.size(), 0);
      for (std::size_t part = 0; part < p_.parts.size(); ++part)
        if (listed[part]) nodes[part] = bad[part][at[part]];
      Way w = wayTo(nodes);
      f.deadEnds.push_back({describe(nodes, listed), w.path});
      if (f.deadEnds.size() <= kReplayedDeadEnds) f.ways.push_back(std::move(w));
      // Steps to the next combination, the first exit part turning fastest: with two bad nodes in
      // each of two parts the places run 0 0, 1 0, 0 1, 1 1. Once each has wrapped back to 0, part
      // reaches the end and the listing is done.
      std::size_t part = 0;
      for (; part < p_.parts.size(); ++part) {
        if (!listed[part]) continue;
        if (++at[part] < bad[part].size()) break;
        at[part] = 0;
      }
      if (part == p_.parts.size()) break;
    }
    std::stable_sort(f.deadEnds.begin(), f.deadEnds.end(),
                     [](const StateRef& a, const StateRef& b) { return a.path.size() < b.path.size(); });
  }

  void actions(Findings& f) {
    std::vector<Action> all, touched, effective;
    std::vector<std::string> why;
    auto add = [](std::vector<Action>& v, const Action& a) {
      if (std::find(v.begin(), v.end(), a) == v.end()) v.push_back(a);
    };
    for (std::size_t part = 0; part < p_.parts.size(); ++part) {
      const StateGraph& g = graph(part);
      for (std::size_t i = 0; i < g.actions.size(); ++i) {
        const Action& a = g.actions[i];
        // An action can occur in several parts. The reason kept is that of the first part having
        // it, and it is used below when no part touched the action.
        if (std::find(all.begin(), all.end(), a) == all.end()) {
          all.push_back(a);
          why.push_back(g.untouchable[i]);
        }
        if (g.touched[i]) add(touched, a);
        if (g.effective[i]) add(effective, a);
      }
      std::vector<bool> listed(p_.parts.size(), false);
      listed[part] = true;
      for (std::size_t n = 0; n < g.states.size(); ++n) {
        bool has = false;
        for (const Problem& pr : g.problems) has = has || pr.node == static_cast<std::int32_t>(n);
        if (!has) continue;
        std::vector<std::int32_t> nodes(p_.parts.size(), 0);
        nodes[part] = static_cast<std::int32_t>(n);
        problemsOf(g, describe(nodes, listed), static_cast<std::int32_t>(n), f.problems, {});
      }
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
      const Action& a = all[i];
      // One part is enough to make an action touched or effective, so this is judged after the
      // parts have been gone through. An ending action counts as effective even if no part's graph
      // says so.
      const bool t = std::find(touched.begin(), touched.end(), a) != touched.end();
      const bool e = std::find(effective.begin(), effective.end(), a) != effective.end() || ending(a);
      if (!t) f.untouchable.push_back({a, why[i]});
      else if (!e) f.neverEffective.push_back(a);
    }
  }

  void farthest(Findings& f) {
    for (std::size_t part = 0; part < p_.parts.size(); ++part) {
      const auto n = static_cast<std::int32_t>(graph(part).states.size());
      // Up to three last nodes of each part, with the others at their start: 10 nodes give 7 to 9,
      // and 2 nodes give node 1.
      for (std::int32_t k = std::max<std::int32_t>(1, n - 3); k < n; ++k) {
        std::vector<std::int32_t> nodes(p_.parts.size(), 0);
        nodes[part] = k;
        f.ways.push_back(wayTo(nodes));
      }
    }
  }

  struct EndingExit {
    std::size_t part;
    std::int32_t node;
    std::size_t ending;
  };
  const PartsResult& p_;
  std::vector<Action> endingActions_;
  std::vector<std::vector<int>> exitClear_, exitLeave_;  // per part and node: the action (-1: none)
  std::vector<EndingExit> endingExits_;
  // Per part and node: whether the part's own moves can get to a way out.
  std::vector<std::vector<bool>> good_;
  std::vector<std::size_t> exitParts_;
  bool everywhere_ = false;
  Action everywhereAction_;
  Outcome everywhereEnd_ = Outcome::Clear;
};

}  // namespace

Findings partsFindings(const PartsResult& p) { return Combine(p).run(); }

}  // namespace escape
