#pragma once
// The table of dead ends a stage is meant to have, and what in a stage's report breaks it: a
// stage without a solution, one that could not be searched completely, a dead end the table
// does not list (with the action sequence that leads there), a listed one no longer reached.
//
// The table is plain text, one dead end a line, three fields separated by tabs: the stage
// number, the state as the report writes it, and why the dead end is intended. Blank lines and
// lines starting with "#" are skipped.
#include <istream>
#include <string>
#include <variant>
#include <vector>

#include "checker.h"

namespace escape {

struct IntendedDeadEnd {
  int stage = 0;
  std::string state;
  std::string reason;
  int line = 0;
};

// The table read from in (name is for messages), or why it cannot be read ("NAME:3: ...").
std::variant<std::vector<IntendedDeadEnd>, std::string> readIntended(std::istream& in, const std::string& name);

// Everything in report that the table does not allow, one message each. Without a table only
// what fails any stage: no complete search, no solution, a solution that does not play, a problem.
std::vector<std::string> violations(const StageReport& report, const std::vector<IntendedDeadEnd>* table);

}  // namespace escape
