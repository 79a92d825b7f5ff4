#pragma once
// The whole check of one stage: the search, what it finds, and the two proofs that it is true to
// the game.
//
// The room is searched whole up to kWholeStates states; a room with more is searched in
// independent parts (parts.h) when it splits, else whole up to the cap. Then every way the report
// names (the solution, the dead ends, a losing move of each action, the farthest states) is
// played again from a fresh play screen and must reach the states the search found: when one
// does not, the room's state could not be put back by writing it, and the stage is searched
// again, whole, by replaying every state's way from a fresh play screen instead. Last, the
// solution is written as script lines by playing it through escape-headless's own runner.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "check_world.h"
#include "explorer.h"
#include "findings.h"
#include "parts.h"

namespace escape {

class SearchThreads;

struct CheckOptions {
  CheckWorldOptions world;
  Limits limits;
  // The shipped data document: with it the solution is written on a world that starts from the
  // loading screen as escape-headless does, so the traps meet the pasted script where they meet
  // the written one. Empty: written on a world entered straight into play.
  std::string solutionDocument;
  // States a room is searched whole for before it is tried in parts.
  std::size_t wholeStates = 1000;
  PartsTuning parts;
  // The threads the search acts on at once, shared with other stages' checks (null: this thread
  // alone). The report is the same for any number.
  SearchThreads* threads = nullptr;
};

struct StageReport {
  int stage = 0;
  Completion completion = Completion::Complete;
  std::string failure;          // Completion::Failed: why
  SearchMethod method = SearchMethod::Restore;
  std::string methodNote;       // why the stage was searched by replay
  std::size_t parts = 1;        // the independent parts it was searched in
  std::string partsNote;        // why a large room could not be searched in parts
  std::size_t explored = 0;     // states the searches visited (of the parts, in parts)
  std::size_t actionsTried = 0;
  std::int64_t frames = 0;
  std::size_t checks = 0;       // combinations of part states tried to prove them independent
  double seconds = 0;

  Findings found;
  std::vector<std::string> solution;  // the solution's script lines
  std::string solutionFailure;        // the lines did not play through

  // Nothing stopped the search and every way played true.
  bool searched() const {
    return completion == Completion::Complete && found.problems.empty() && solutionFailure.empty();
  }
};

StageReport checkStage(const CheckOptions& options, int stage);

}  // namespace escape
