#pragma once
// The breadth-first search over a stage's settled states through the real game. By default a
// state is put back by writing its fields, items and shown flags (Room::restore) before each
// action is tried from it. By replay, each state is reached again from a fresh play screen by
// its action sequence instead, for rooms whose state cannot be put back (see checker.h for how
// that is found out).
//
// The states are explored a step of the search at a time, each in one of the worlds of a
// SearchWorlds (on every thread it has), and what they did is then taken into the graph in the
// order one world exploring them one after the other would have taken it: the graph, the counts
// and where a cap stops are the same for any number of threads. What `consider` and `accept`
// decide is asked in that order too, on the caller's thread; a state whose actions to try
// changed meanwhile is explored again there, in the search's own world.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "state_graph.h"

namespace escape {

class CheckWorld;
class SearchWorlds;

struct Limits {
  std::size_t maxStates = 400000;  // states per stage
  double maxSeconds = 60;          // wall-clock seconds per stage
};

enum class Completion {
  Complete,  // every reachable state was explored
  StateCap,  // stopped at Limits::maxStates
  TimeCap,   // stopped at Limits::maxSeconds
  Failed,    // the play screen or a replay broke down; see SearchResult::failure
};
const char* completionName(Completion c);

enum class SearchMethod { Restore, Replay };

struct SearchResult {
  StateGraph graph;
  Completion completion = Completion::Complete;
  SearchMethod method = SearchMethod::Restore;
  std::string failure;
  std::size_t actionsTried = 0;
  std::int64_t frames = 0;
  double seconds = 0;
};

class Explorer {
 public:
  // helpers: the worlds to explore in at once (null: one of the explorer's own, on this thread).
  Explorer(CheckWorld& world, int stage, Limits limits, SearchMethod method, SearchWorlds* helpers = nullptr);
  ~Explorer();

  // Which of a state's actions to try (every one when unset).
  std::function<bool(const Action&)> consider;
  // Asked for every move to another state; false stops the search (the caller learnt something
  // that changes how it searches).
  std::function<bool(const RoomState& from, const RoomState& to, const Action&)> accept;
  // Keep every action tried from every state in StateGraph::tried, unchanged ones too.
  bool keepTried = false;

  // Searches from a fresh play screen; stopped is true when accept stopped it.
  SearchResult run(bool* stopped = nullptr);
  // The room of the last play screen entered (after run: in some explored state).
  Room& room() { return *room_; }

 private:
  struct Impl;
  CheckWorld& world_;
  int stage_;
  Limits limits_;
  SearchMethod method_;
  std::unique_ptr<Room> room_;
  SearchWorlds* helpers_;
  std::unique_ptr<SearchWorlds> ownHelpers_;
};

// Explores every state of stage in world (which this enters into play, perhaps many times).
SearchResult explore(CheckWorld& world, int stage, const Limits& limits, SearchMethod method,
                     SearchWorlds* helpers = nullptr);

// Plays path from a fresh play screen of stage through the real input path; the states after
// each action, or (in failure) why the path did not play as expected.
struct Replay {
  std::vector<RoomState> states;  // states[0] is the start, then one per settled action
  Result last;                    // the result of the last action played
  std::string failure;
};
Replay replay(CheckWorld& world, int stage, const std::vector<Action>& path);

}  // namespace escape
