#pragma once
// The whole check of one stage: the search, what it finds, and the two proofs that it is true to
// the game. First, every way the report names (the solution, the dead ends, the losing moves and
// the farthest states) is played again from a fresh play screen and must reach the states the
// search found; when one does not, the room's state could not be put back by writing it, and
// the stage is searched again by replaying every state's way instead. Second, the solution is
// written as script lines by playing it through escape-headless's own script runner.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "check_world.h"
#include "explorer.h"

namespace escape {

struct CheckOptions {
  CheckWorldOptions world;
  Limits limits;
};

// A state the report names, with the shortest way to it from the start.
struct StateRef {
  std::string state;          // RoomState::describe
  std::vector<Action> path;   // from the start
};

struct LosingMoveRef {
  Action action;
  StateRef from;
};

struct StageReport {
  int stage = 0;
  Completion completion = Completion::Complete;
  std::string failure;          // Completion::Failed: why
  SearchMethod method = SearchMethod::Restore;
  std::string methodNote;       // why the stage was searched by replay
  std::size_t states = 0;
  std::size_t actionsTried = 0;
  std::int64_t frames = 0;
  double seconds = 0;

  // The shortest solution: Clear, or Leave for a stage that leaves play by itself; Settled when
  // there is none.
  Outcome end = Outcome::Settled;
  std::vector<Action> solutionPath;
  std::vector<std::string> solution;  // its script lines
  std::string solutionFailure;        // the lines did not play through

  std::vector<LosingMoveRef> losing;  // nearest first
  std::vector<StateRef> deadEnds;     // nearest first; none unless the search was complete
  std::vector<Action> neverEffective;
  std::vector<std::pair<Action, std::string>> untouchable;  // with why
  std::vector<std::string> problems;  // faults and rooms that never settled

  // Nothing stopped the search and every way played true.
  bool searched() const { return completion == Completion::Complete && problems.empty() && solutionFailure.empty(); }
};

StageReport checkStage(const CheckOptions& options, int stage);

}  // namespace escape
