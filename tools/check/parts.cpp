#include "parts.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <set>

#include "data/data_code.h"
#include "search_worlds.h"

namespace escape {

// ---- atoms

std::int32_t AtomSpace::value(const RoomState& s, std::size_t atom) const {
  if (atom < words) {
    std::int32_t v = 0;
    std::memcpy(&v, s.fields.data() + atom * sizeof v, sizeof v);
    return v;
  }
  atom -= words;
  if (atom < static_cast<std::size_t>(kEventTargets)) return s.live[atom] ? 1 : 0;
  atom -= kEventTargets;
  if (atom < objects) return s.shown[atom] ? 1 : 0;
  atom -= objects;
  return static_cast<std::int32_t>(std::count(s.items.begin(), s.items.end(), items[atom]));
}

std::size_t AtomSpace::itemAtom(std::int32_t item) {
  auto it = std::find(items.begin(), items.end(), item);
  if (it == items.end()) {
    items.push_back(item);
    it = items.end() - 1;
  }
  return words + kEventTargets + objects + static_cast<std::size_t>(it - items.begin());
}

std::vector<std::size_t> AtomSpace::diff(const RoomState& a, const RoomState& b) {
  for (std::int32_t item : a.items) itemAtom(item);
  for (std::int32_t item : b.items) itemAtom(item);
  std::vector<std::size_t> out;
  // The words and the flags side by side; the item counts one by one.
  for (std::size_t w = 0; w < words; ++w)
    if (std::memcmp(a.fields.data() + w * sizeof(std::int32_t), b.fields.data() + w * sizeof(std::int32_t), sizeof(std::int32_t)) != 0)
      out.push_back(w);
  for (std::size_t t = 0; t < static_cast<std::size_t>(kEventTargets); ++t)
    if (a.live[t] != b.live[t]) out.push_back(words + t);
  for (std::size_t o = 0; o < objects; ++o)
    if (a.shown[o] != b.shown[o]) out.push_back(words + kEventTargets + o);
  if (a.items != b.items)
    for (std::size_t atom = words + kEventTargets + objects; atom < size(); ++atom)
      if (value(a, atom) != value(b, atom)) out.push_back(atom);
  return out;
}

RoomState PartsResult::compose(const std::vector<std::int32_t>& nodes) const {
  RoomState s = start;
  std::map<std::int32_t, std::int32_t> counts;
  for (std::int32_t item : start.items) ++counts[item];
  for (std::size_t p = 0; p < parts.size(); ++p) {
    const RoomState& from = parts[p].search.graph.states[static_cast<std::size_t>(nodes[p])];
    for (std::size_t atom : parts[p].atoms) {
      const std::int32_t v = atoms.value(from, atom);
      if (atom < atoms.words) {
        std::memcpy(s.fields.data() + atom * sizeof v, &v, sizeof v);
        continue;
      }
      std::size_t k = atom - atoms.words;
      if (k < static_cast<std::size_t>(kEventTargets)) {
        s.live[k] = v != 0;
        continue;
      }
      k -= kEventTargets;
      if (k < atoms.objects) {
        s.shown[k] = v != 0;
        continue;
      }
      counts[atoms.items[k - atoms.objects]] = v;
    }
  }
  s.items.clear();
  for (auto [item, n] : counts)
    for (std::int32_t i = 0; i < n; ++i) s.items.push_back(item);
  return s;
}

namespace {

using Clock = std::chrono::steady_clock;

// Rounds of learning (each joins parts or learns an action) before giving up.
constexpr int kRounds = 40;

struct UnionFind {
  std::vector<std::size_t> up;
  void grow(std::size_t n) {
    while (up.size() < n) up.push_back(up.size());
  }
  std::size_t find(std::size_t x) {
    while (up[x] != x) x = up[x] = up[up[x]];
    return x;
  }
  // True when they were apart.
  bool unite(std::size_t a, std::size_t b) {
    a = find(a), b = find(b);
    if (a == b) return false;
    up[std::max(a, b)] = std::min(a, b);
    return true;
  }
};

class InParts {
 public:
  InParts(SearchWorlds& worlds, const Limits& limits, const StateGraph& whole, const PartsTuning& tuning)
      : stage_(worlds.stage()), limits_(limits), tuning_(tuning), worlds_(worlds), world_(worlds.options()) {
    out_.start = whole.states.front();
    out_.atoms.words = out_.start.fields.size() / sizeof(std::int32_t);
    out_.atoms.objects = out_.start.shown.size();
    for (std::size_t n = 0; n < whole.states.size(); ++n)
      for (const Move& m : whole.moves[n])
        if (m.outcome == Outcome::Settled)
          learn(whole.actions[m.action], out_.atoms.diff(whole.states[n], whole.states[static_cast<std::size_t>(m.to)]));
  }

  PartsResult run() {
    began_ = Clock::now();
    if (out_.start.fields.size() % sizeof(std::int32_t) != 0) return refuse("its fields are not 32-bit ints");
    for (int round = 0; round < kRounds; ++round) {
      const std::vector<std::size_t> roots = partRoots();
      if (roots.size() < 2) return refuse("its actions do not fall into independent parts");
      out_.parts.assign(roots.size(), {});
      covers_.clear();
      out_.endings.clear();
      seenEndings_.clear();
      for (std::size_t atom = 0; atom < out_.atoms.size(); ++atom)
        if (changed(atom)) out_.parts[partIndex(atom, roots)].atoms.push_back(atom);
      bool again = false;
      for (std::size_t p = 0; p < out_.parts.size() && !again; ++p) {
        if (!searchPart(p, again)) return finish();
      }
      if (!again) refreshAtoms();
      if (!again) again = joinSmall();
      if (!again) again = joinOverfullInventory();
      if (!again && !checkContexts(again)) return finish();
      if (!again && !measureEndings(again)) return finish();
      if (!again) {
        out_.split = true;
        return finish();
      }
    }
    return refuse("its parts kept turning out to depend on each other");
  }

 private:
  // ---- learning

  bool changed(std::size_t atom) const { return atom < changed_.size() && changed_[atom]; }

  std::optional<std::size_t> labelAtom(const Action& a) const {
    for (const auto& [action, atom] : labels_)
      if (action == a) return atom;
    return std::nullopt;
  }

  // Records that a changed the atoms d together: they and every atom a changed before are one part.
  void learn(const Action& a, const std::vector<std::size_t>& d) {
    if (d.empty()) return;
    uf_.grow(out_.atoms.size());
    changed_.resize(out_.atoms.size(), false);
    for (std::size_t atom : d) {
      uf_.unite(d.front(), atom);
      changed_[atom] = true;
    }
    if (auto known = labelAtom(a)) uf_.unite(d.front(), *known);
    else labels_.push_back({a, d.front()});
  }

  std::vector<std::size_t> partRoots() {
    uf_.grow(out_.atoms.size());
    std::vector<std::size_t> roots;
    for (std::size_t atom = 0; atom < out_.atoms.size(); ++atom)
      if (changed(atom)) {
        const std::size_t r = uf_.find(atom);
        if (std::find(roots.begin(), roots.end(), r) == roots.end()) roots.push_back(r);
      }
    return roots;
  }

  std::size_t partIndex(std::size_t atom, const std::vector<std::size_t>& roots) {
    return static_cast<std::size_t>(std::find(roots.begin(), roots.end(), uf_.find(atom)) - roots.begin());
  }

  std::size_t rootOf(std::size_t part) { return uf_.find(out_.parts[part].atoms.front()); }

  // The part an action belongs to (kOtherPart for one not among the parts being searched), or
  // nullopt for one never seen to change anything.
  static constexpr std::size_t kOtherPart = static_cast<std::size_t>(-1);
  std::optional<std::size_t> partOf(const Action& a) {
    auto atom = labelAtom(a);
    if (!atom) return std::nullopt;
    const std::size_t root = uf_.find(*atom);
    for (std::size_t p = 0; p < out_.parts.size(); ++p)
      if (rootOf(p) == root) return p;
    return kOtherPart;
  }

  // Each part's atoms again, after static atoms joined parts during their searches.
  void refreshAtoms() {
    std::vector<std::size_t> roots;
    for (std::size_t p = 0; p < out_.parts.size(); ++p) roots.push_back(rootOf(p));
    for (Part& part : out_.parts) part.atoms.clear();
    for (std::size_t atom = 0; atom < out_.atoms.size(); ++atom)
      if (changed(atom)) {
        const std::size_t p = partIndex(atom, roots);
        if (p < out_.parts.size()) out_.parts[p].atoms.push_back(atom);
      }
  }

  void joinParts(const std::vector<std::size_t>& parts) {
    for (std::size_t p : parts) uf_.unite(out_.parts[parts.front()].atoms.front(), out_.parts[p].atoms.front());
  }

  // ---- part searches

  Limits remaining() const {
    Limits l = limits_;
    std::size_t used = 0;
    for (const Part& p : out_.parts) used += p.search.graph.states.size();
    l.maxStates = limits_.maxStates > used ? limits_.maxStates - used : 1;
    l.maxSeconds = std::max(0.001, limits_.maxSeconds - std::chrono::duration<double>(Clock::now() - began_).count());
    return l;
  }

  // False when the search cannot go on (a cap, a failure); again when it learnt something.
  // A part's atoms and actions, which decide its search.
  std::string signature(std::size_t p) {
    std::string sig;
    for (std::size_t atom : out_.parts[p].atoms) sig += std::to_string(atom) + ",";
    std::vector<std::string> mine;
    for (const auto& [action, atom] : labels_)
      if (uf_.find(atom) == rootOf(p)) mine.push_back(action.describe());
    std::sort(mine.begin(), mine.end());
    for (const auto& m : mine) sig += "|" + m;
    return sig;
  }

  bool searchPart(std::size_t p, bool& again) {
    const std::string sig = signature(p);
    if (auto it = searched_.find(sig); it != searched_.end()) {
      out_.parts[p].search = it->second;
      return true;
    }
    Explorer ex(world_, stage_, remaining(), SearchMethod::Restore, &worlds_);
    ex.keepTried = true;
    ex.consider = [&](const Action& a) {
      auto q = partOf(a);
      return !q || *q == p;
    };
    ex.accept = [&](const RoomState& from, const RoomState& to, const Action& a) {
      std::vector<std::size_t> d = out_.atoms.diff(from, to);
      const std::size_t root = rootOf(p);
      bool ours = false, theirs = false;
      for (std::size_t atom : d) {
        if (!changed(atom)) continue;
        (uf_.find(atom) == root ? ours : theirs) = true;
      }
      auto known = labelAtom(a);
      if (known) (uf_.find(*known) == root ? ours : theirs) = true;
      // A move that touches another part, or that makes a part of its own, is learnt and the
      // search starts over; one that only adds unseen atoms to this part goes on.
      if (theirs || !ours) {
        learn(a, d);
        again = true;
        return false;
      }
      learn(a, d);
      return true;
    };
    bool stopped = false;
    out_.parts[p].search = ex.run(&stopped);
    count(out_.parts[p].search);
    if (stopped) return true;
    const Completion c = out_.parts[p].search.completion;
    if (c != Completion::Complete) {
      out_.completion = c;
      out_.failure = out_.parts[p].search.failure;
      return false;
    }
    searched_[sig] = out_.parts[p].search;
    return true;
  }

  void count(const SearchResult& s) {
    out_.actionsTried += s.actionsTried;
    out_.frames += s.frames;
  }

  // Parts small enough to search together are searched together: independence is then seen,
  // not sampled. First every part that holds no items (the dials of a code watch each other in
  // a way no sample finds), then any two smallest while their product is small.
  bool joinSmall() {
    auto size = [&](std::size_t p) { return out_.parts[p].search.graph.states.size(); };
    std::vector<std::size_t> itemFree;
    std::size_t product = 1;
    for (std::size_t p = 0; p < out_.parts.size(); ++p) {
      bool items = false;
      for (std::size_t atom : out_.parts[p].atoms) items = items || out_.atoms.isItem(atom);
      if (items) continue;
      itemFree.push_back(p);
      product = product > tuning_.itemFreeTogether / std::max<std::size_t>(1, size(p)) ? tuning_.itemFreeTogether + 1 : product * size(p);
    }
    if (itemFree.size() > 1 && product <= tuning_.itemFreeTogether) {
      joinParts(itemFree);
      return true;
    }
    std::vector<std::size_t> order(out_.parts.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return size(a) < size(b); });
    if (order.size() > 1 && size(order[0]) * size(order[1]) <= tuning_.smallTogether) {
      joinParts({order[0], order[1]});
      return true;
    }
    return false;
  }

  // Parts that hold items are one when together they could hold more than the five slots.
  bool joinOverfullInventory() {
    std::size_t most = 0;
    std::vector<std::size_t> holders;
    for (std::size_t p = 0; p < out_.parts.size(); ++p) {
      std::size_t partMost = 0;
      for (const RoomState& s : out_.parts[p].search.graph.states) {
        std::size_t n = 0;
        for (std::size_t atom : out_.parts[p].atoms)
          if (out_.atoms.isItem(atom)) n += static_cast<std::size_t>(out_.atoms.value(s, atom));
        partMost = std::max(partMost, n);
      }
      if (partMost > 0) holders.push_back(p);
      most += partMost;
    }
    if (most + staticItems() <= static_cast<std::size_t>(DataCode::ITEM_MAX) || holders.size() < 2) return false;
    joinParts(holders);
    return true;
  }

  std::size_t staticItems() const {
    std::size_t n = 0;
    for (std::int32_t item : out_.start.items) {
      auto it = std::find(out_.atoms.items.begin(), out_.atoms.items.end(), item);
      const std::size_t atom = out_.atoms.words + kEventTargets + out_.atoms.objects + static_cast<std::size_t>(it - out_.atoms.items.begin());
      if (it == out_.atoms.items.end() || !changed(atom)) ++n;
    }
    return n;
  }

  // ---- putting parts together

  // Some states of part p so that each atom of p takes each of its values in at least one: the
  // start's values are taken; then, greedily, the first state that takes the most values not yet
  // taken, until every value is. Kept for the round (the parts' searches are done by then).
  const std::vector<std::int32_t>& cover(std::size_t p) {
    if (covers_.size() != out_.parts.size()) covers_.assign(out_.parts.size(), std::nullopt);
    if (covers_[p]) return *covers_[p];
    const auto& states = out_.parts[p].search.graph.states;
    const auto& atoms = out_.parts[p].atoms;
    // Each state's values as numbers of (atom, value) pairs.
    const std::size_t width = atoms.size();
    std::vector<std::uint32_t> pairs(states.size() * width);
    std::map<std::pair<std::size_t, std::int32_t>, std::uint32_t> number;
    for (std::size_t n = 0; n < states.size(); ++n)
      for (std::size_t j = 0; j < width; ++j) {
        auto [it, added] = number.try_emplace({j, out_.atoms.value(states[n], atoms[j])}, static_cast<std::uint32_t>(number.size()));
        pairs[n * width + j] = it->second;
      }
    std::vector<char> open(number.size(), 1);
    std::size_t left = number.size();
    auto take = [&](std::size_t n) {
      for (std::size_t j = 0; j < width; ++j)
        if (char& o = open[pairs[n * width + j]]; o) o = 0, --left;
    };
    std::vector<std::int32_t> chosen;
    if (!states.empty()) take(0);
    while (left > 0) {
      std::size_t best = 0, bestGain = 0;
      for (std::size_t n = 0; n < states.size(); ++n) {
        std::size_t gain = 0;
        for (std::size_t j = 0; j < width; ++j) gain += static_cast<std::size_t>(open[pairs[n * width + j]]);
        if (gain > bestGain) best = n, bestGain = gain;
      }
      if (bestGain == 0) break;
      chosen.push_back(static_cast<std::int32_t>(best));
      take(best);
    }
    covers_[p] = std::move(chosen);
    return *covers_[p];
  }

  // The states of part p to check: all of a small part; of a large one its start, those where
  // something ends the stage, and a fixed sample of the rest.
  std::vector<std::int32_t> checked(std::size_t p) {
    const StateGraph& g = out_.parts[p].search.graph;
    std::vector<std::int32_t> nodes(g.states.size());
    std::iota(nodes.begin(), nodes.end(), 0);
    if (nodes.size() <= tuning_.checkedStates) return nodes;
    std::vector<std::int32_t> out{0};
    for (std::size_t n = 1; n < g.states.size() && out.size() < tuning_.checkedStates / 4; ++n)
      for (const Move& m : g.moves[n])
        if (m.outcome != Outcome::Settled) {
          out.push_back(static_cast<std::int32_t>(n));
          break;
        }
    std::mt19937 random(static_cast<unsigned>(p + 1));
    std::shuffle(nodes.begin() + 1, nodes.end(), random);
    for (std::size_t i = 1; i < nodes.size() && out.size() < tuning_.checkedStates; ++i)
      if (std::find(out.begin(), out.end(), nodes[i]) == out.end()) out.push_back(nodes[i]);
    return out;
  }

  // How action a ends from the room put together from nodes: Settled with the state after it.
  struct Try {
    Result result;
    RoomState after;
    bool available = false;
  };
  Try tryAt(Room& room, const RoomState& x, const Action& a) {
    if (const Try* made = madeAhead(x, a)) {
      if (made->available) {
        ++out_.actionsTried;
        out_.frames += made->result.frames;
      }
      return *made;
    }
    Try t;
    room.restore(x);
    t.available = room.offers(a);
    if (!t.available) return t;
    t.result = room.act(a);
    ++out_.actionsTried;
    out_.frames += t.result.frames;
    if (t.result.outcome == Outcome::Settled) t.after = room.read();
    return t;
  }

  // ---- tries made ahead

  // The tries a loop is about to make, in its order: tryAt takes them from helper worlds, which
  // make them a piece at a time, at once, as the loop comes to them. What the loop does with
  // each (and what it counts) stays the loop's, in its order.
  struct Ahead {
    std::vector<std::pair<RoomState, Action>> list;
    std::vector<std::optional<Try>> made;
    std::size_t next = 0;  // the try the loop is expected to ask for next
  };
  Ahead ahead_;

  void plan(std::vector<std::pair<RoomState, Action>> list) {
    ahead_ = Ahead{};
    ahead_.list = std::move(list);
    ahead_.made.resize(ahead_.list.size());
  }

  // Tries the helper worlds make at once, at most (so that a loop that stops early has not
  // waited on many more).
  std::size_t piece() const { return 32 * std::max<std::size_t>(1, worlds_.threads()); }

  // How far ahead of the expected try a loop's try is looked for (a loop may leave out a try
  // the plan has, where the room offers other actions than its state says).
  static constexpr std::size_t kLookAhead = 64;

  // The planned try of a from x, made now with the next piece when it was not yet; null for a
  // try the plan does not have there.
  const Try* madeAhead(const RoomState& x, const Action& a) {
    const auto& list = ahead_.list;
    std::size_t i = ahead_.next;
    while (i < list.size() && i < ahead_.next + kLookAhead && !(list[i].second == a && list[i].first == x)) ++i;
    if (i >= list.size() || i >= ahead_.next + kLookAhead) return nullptr;
    ahead_.next = i + 1;
    if (!ahead_.made[i]) {
      const std::size_t to = std::min(list.size(), i + piece());
      worlds_.forEach(to - i, [&](std::size_t k, SearchWorlds::Seat& seat) {
        if (!seat.room) return;  // tried again here, where the failure shows
        ahead_.made[i + k] = tryIn(*seat.room, list[i + k].first, list[i + k].second);
      });
    }
    return ahead_.made[i] ? &*ahead_.made[i] : nullptr;
  }

  // What a from x does in room, uncounted.
  static Try tryIn(Room& room, const RoomState& x, const Action& a) {
    Try t;
    room.restore(x);
    t.available = room.offers(a);
    if (!t.available) return t;
    t.result = room.act(a);
    if (t.result.outcome == Outcome::Settled) t.after = room.read();
    return t;
  }

  // What an action of part p (or one never seen to change anything) does from the room put
  // together from nodes, against what it did from nodes[p] in the part's own search.
  enum class Verdict { Same, Ending, Learnt, Differs, Broken };
  // x is the room put together from nodes (compose), which agrees with its updateObj.
  Verdict judge(Room& room, std::size_t p, const std::vector<std::int32_t>& nodes, const RoomState& x, const Action& a) {
    const StateGraph& g = out_.parts[p].search.graph;
    const std::int32_t v = nodes[p];
    auto q = partOf(a);
    const Move* expected = nullptr;
    for (const Move& m : g.tried[static_cast<std::size_t>(v)])
      if (g.actions[m.action] == a) expected = &m;
    Try t = tryAt(room, x, a);
    if (!t.available) return expected && expected->outcome != Outcome::Untouchable ? Verdict::Differs : Verdict::Same;
    const Outcome o = t.result.outcome;
    if (o == Outcome::Fault || o == Outcome::Unsettled) return Verdict::Broken;
    if (o == Outcome::Settled && t.after.key() != x.key()) {
      if (q && expected && expected->outcome == Outcome::Settled && expected->to != v) {
        std::vector<std::int32_t> want = nodes;
        want[p] = expected->to;
        if (out_.compose(want).key() == t.after.key()) return Verdict::Same;
      }
      if (!q) {
        learn(a, out_.atoms.diff(x, t.after));
        return Verdict::Learnt;
      }
      return Verdict::Differs;
    }
    const bool unchanged = o == Outcome::Settled;
    const bool same = expected ? expected->outcome == o && (!unchanged || expected->to == v)
                               : (unchanged || o == Outcome::Untouchable);
    if (same) return Verdict::Same;
    if (!q && o != Outcome::Untouchable && (!expected || expected->outcome != Outcome::Untouchable)) {
      // An action that changes nothing, ending the stage here but not there: an ending action,
      // measured below.
      if (o != Outcome::Settled) noteEnding(a, o, nodes);
      return Verdict::Ending;
    }
    return Verdict::Differs;
  }

  // The parts besides p that a difference at nodes needs: each other part is put back to its
  // start in turn and stays there when the difference remains without it.
  std::vector<std::size_t> blame(Room& room, std::size_t p, std::vector<std::int32_t> nodes, const Action* a) {
    std::vector<std::size_t> needed;
    for (std::size_t q = 0; q < nodes.size(); ++q) {
      if (q == p || nodes[q] == 0) continue;
      std::vector<std::int32_t> without = nodes;
      without[q] = 0;
      const bool still = !agrees(room, without) || (a && judge(room, p, without, out_.compose(without), *a) == Verdict::Differs);
      if (still) nodes = without;
      else needed.push_back(q);
    }
    return needed;
  }

  bool agrees(Room& room, const std::vector<std::int32_t>& nodes) {
    const RoomState x = out_.compose(nodes);
    room.restore(x);
    return room.updateObjAgrees() && room.read().key() == x.key();
  }

  // Every action of each part must do, among states of the other parts, what it did in the
  // part's own search. False when the check cannot go on; again when it joined or learnt.
  bool checkContexts(bool& again) {
    std::vector<std::vector<std::int32_t>> covers;
    for (std::size_t p = 0; p < out_.parts.size(); ++p) covers.push_back(cover(p));
    if (std::string why = world_.enterPlay(stage_); !why.empty()) return fail(why);
    Room room(world_, stage_);
    auto join = [&](std::size_t p, std::vector<std::size_t> with, const RoomState& x, const std::string& what) {
      if (with.empty()) return fail("the room did not do the same twice: " + what + " from " + x.describe());
      with.insert(with.begin(), p);
      joinParts(with);
      again = true;
      return true;
    };
    for (std::size_t p = 0; p < out_.parts.size(); ++p) {
      std::size_t tuples = 0;
      for (std::size_t q = 0; q < out_.parts.size(); ++q)
        if (q != p) tuples = std::max(tuples, covers[q].size());
      auto context = [&](std::int32_t v, std::size_t k) {
        std::vector<std::int32_t> nodes(out_.parts.size(), 0);
        for (std::size_t q = 0; q < out_.parts.size(); ++q)
          if (q != p && !covers[q].empty()) nodes[q] = covers[q][k % covers[q].size()];
        nodes[p] = v;
        return nodes;
      };
      {
        std::vector<std::pair<RoomState, Action>> tries;
        for (std::int32_t v : checked(p))
          for (std::size_t k = 0; k < tuples; ++k) {
            const RoomState x = out_.compose(context(v, k));
            for (const Action& a : actionsIn(x))
              if (auto q = partOf(a); !q || *q == p) tries.push_back({x, a});
          }
        plan(std::move(tries));
      }
      for (std::int32_t v : checked(p)) {
        for (std::size_t k = 0; k < tuples; ++k) {
          if (overTime()) return fail(std::string());
          const std::vector<std::int32_t> nodes = context(v, k);
          ++out_.checks;
          if (!agrees(room, nodes)) return join(p, blame(room, p, nodes, nullptr), out_.compose(nodes), "putting it together");
          const RoomState x = out_.compose(nodes);
          for (const Action& a : room.actions()) {
            auto q = partOf(a);
            if (q && *q != p) continue;
            switch (judge(room, p, nodes, x, a)) {
              case Verdict::Same:
              case Verdict::Ending:
              case Verdict::Broken: continue;  // the part's own search reports what broke
              case Verdict::Learnt: again = true; return true;
              case Verdict::Differs: return join(p, blame(room, p, nodes, &a), out_.compose(nodes), a.describe());
            }
          }
        }
      }
    }
    return true;
  }

  // ---- ending actions

  struct Seen {
    Action action;
    Outcome outcome;
    std::vector<std::int32_t> anchor;  // a node per part where it ends so
  };

  void noteEnding(const Action& a, Outcome o, const std::vector<std::int32_t>& nodes) {
    for (const Seen& s : seenEndings_)
      if (s.action == a) return;
    seenEndings_.push_back({a, o, nodes});
  }

  // The outcome of a from the room put together from nodes, as an ending: its kind, or
  // Settled when it does not end the stage there.
  Outcome endingAt(Room& room, const std::vector<std::int32_t>& nodes, const Action& a) {
    Try t = tryAt(room, out_.compose(nodes), a);
    if (!t.available) return Outcome::Settled;
    const Outcome o = t.result.outcome;
    return o == Outcome::Miss || o == Outcome::Clear || o == Outcome::Leave ? o : Outcome::Settled;
  }

  bool measureEndings(bool& again) {
    // The actions never seen to change anything that end the stage in some part's search (or
    // among other parts' states, as the check of contexts found).
    std::vector<Seen> seen = seenEndings_;
    for (std::size_t p = 0; p < out_.parts.size(); ++p) {
      const StateGraph& g = out_.parts[p].search.graph;
      for (std::size_t n = 0; n < g.states.size(); ++n)
        for (const Move& m : g.moves[n]) {
          const Action& a = g.actions[m.action];
          if (m.outcome == Outcome::Settled || partOf(a)) continue;
          auto it = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.action == a; });
          if (it == seen.end()) {
            std::vector<std::int32_t> anchor(out_.parts.size(), 0);
            anchor[p] = static_cast<std::int32_t>(n);
            seen.push_back({a, m.outcome, anchor});
          } else if (it->outcome != m.outcome) {
            joinAll();
            again = true;
            return true;
          }
        }
    }
    if (seen.empty()) return true;
    if (std::string why = world_.enterPlay(stage_); !why.empty()) return fail(why);
    Room room(world_, stage_);
    std::mt19937 random(7);
    for (const Seen& s : seen) {
      EndingAction e;
      e.action = s.action;
      e.outcome = s.outcome;
      e.anchor = s.anchor;
      for (std::size_t p = 0; p < out_.parts.size(); ++p) {
        const std::size_t n = out_.parts[p].search.graph.states.size();
        std::vector<bool> ends(n, false);
        // Does this part matter? Try its states (a cover of its values and a sample of a large
        // part) with the others at the anchor.
        std::vector<std::int32_t> sample(n);
        std::iota(sample.begin(), sample.end(), 0);
        if (n > tuning_.endingAll) {
          std::shuffle(sample.begin() + 1, sample.end(), random);
          sample.resize(tuning_.endingSample);
          for (std::int32_t c : cover(p)) sample.push_back(c);
          sample.push_back(e.anchor[p]);
        }
        bool matters = false;
        planEndings(e, p, sample);
        for (std::int32_t q : sample) {
          if (overTime()) return fail(std::string());
          std::vector<std::int32_t> nodes = e.anchor;
          nodes[p] = q;
          const Outcome o = endingAt(room, nodes, e.action);
          if (o != Outcome::Settled && o != e.outcome) {
            joinAll();
            again = true;
            return true;
          }
          ends[static_cast<std::size_t>(q)] = o == e.outcome;
          if (o != e.outcome) matters = true;
        }
        if (!matters) continue;
        if (n > tuning_.endingAll) {
          std::vector<std::int32_t> all(n);
          std::iota(all.begin(), all.end(), 0);
          planEndings(e, p, all);
        }
        for (std::int32_t q = 0; q < static_cast<std::int32_t>(n) && n > tuning_.endingAll; ++q) {
          if (overTime()) return fail(std::string());
          std::vector<std::int32_t> nodes = e.anchor;
          nodes[p] = q;
          ends[static_cast<std::size_t>(q)] = endingAt(room, nodes, e.action) == e.outcome;
        }
        e.parts.push_back(p);
        e.ends.push_back(std::move(ends));
      }
      // A clear that needs several parts at once is kept whole: join them.
      if (e.outcome != Outcome::Miss && e.parts.size() > 1) {
        joinParts(e.parts);
        again = true;
        return true;
      }
      // Where it ends must be the product of where it ends part by part.
      std::vector<std::pair<std::vector<std::int32_t>, bool>> combinations;
      for (std::size_t k = 0; k < tuning_.endingChecks && e.parts.size() > 1; ++k) {
        std::vector<std::int32_t> nodes = e.anchor;
        bool predicted = true;
        for (std::size_t i = 0; i < e.parts.size(); ++i) {
          const std::size_t p = e.parts[i];
          const auto n = out_.parts[p].search.graph.states.size();
          nodes[p] = static_cast<std::int32_t>(random() % n);
          predicted = predicted && e.ends[i][static_cast<std::size_t>(nodes[p])];
        }
        combinations.push_back({std::move(nodes), predicted});
      }
      {
        std::vector<std::pair<RoomState, Action>> tries;
        for (const auto& c : combinations) tries.push_back({out_.compose(c.first), e.action});
        plan(std::move(tries));
      }
      for (const auto& [nodes, predicted] : combinations) {
        ++out_.checks;
        if ((endingAt(room, nodes, e.action) == e.outcome) != predicted) {
          joinParts(e.parts);
          again = true;
          return true;
        }
      }
      out_.endings.push_back(std::move(e));
    }
    return true;
  }

  // Plans the tries of e's action from the anchor with part p at each of nodes.
  void planEndings(const EndingAction& e, std::size_t p, const std::vector<std::int32_t>& nodes) {
    std::vector<std::pair<RoomState, Action>> tries;
    for (std::int32_t q : nodes) {
      std::vector<std::int32_t> at = e.anchor;
      at[p] = q;
      tries.push_back({out_.compose(at), e.action});
    }
    plan(std::move(tries));
  }

  void joinAll() {
    std::vector<std::size_t> all(out_.parts.size());
    std::iota(all.begin(), all.end(), 0);
    joinParts(all);
  }

  bool overTime() const {
    return std::chrono::duration<double>(Clock::now() - began_).count() > limits_.maxSeconds;
  }

  bool fail(std::string why) {
    if (why.empty()) {
      out_.completion = Completion::TimeCap;
    } else {
      out_.completion = Completion::Failed;
      out_.failure = std::move(why);
    }
    return false;
  }

  PartsResult refuse(std::string why) {
    out_.split = false;
    out_.note = std::move(why);
    return finish();
  }

  PartsResult finish() { return std::move(out_); }

  int stage_;
  Limits limits_;
  PartsTuning tuning_;
  SearchWorlds& worlds_;
  CheckWorld world_;
  Clock::time_point began_;
  UnionFind uf_;
  std::vector<bool> changed_;
  std::vector<std::pair<Action, std::size_t>> labels_;
  std::vector<Seen> seenEndings_;
  std::map<std::string, SearchResult> searched_;  // part searches by signature
  std::vector<std::optional<std::vector<std::int32_t>>> covers_;  // this round's, by part
  PartsResult out_;
};

}  // namespace

PartsResult searchInParts(SearchWorlds& worlds, const Limits& limits, const StateGraph& whole, const PartsTuning& tuning) {
  return InParts(worlds, limits, whole, tuning).run();
}

}  // namespace escape
