#pragma once
// The tap-target audit told to people (text) and to tools (JSON), and the table of the faults it
// may find on purpose.
//
// The table is plain text, one exception a line, four fields separated by tabs: where (as the
// audit names it: "stage 8", "title", "menu"...), the target's name, the rule ("cover", "size",
// "picture", or "overlap" and the other target's name, either of the two first) and why it is
// meant so. Blank lines and lines starting with "#" are skipped.
#include <istream>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "targets_walk.h"

namespace escape {

struct TargetException {
  std::string where, target, rule, reason;
  int line = 0;
};

// The table read from in (name is for messages), or why it cannot be read ("NAME:3: ...").
std::variant<std::vector<TargetException>, std::string> readTargetExceptions(std::istream& in, const std::string& name);

// Whether e excuses f.
bool excuses(const TargetException& e, const TargetFault& f);

// Everything in the audits the table does not allow: each fault it does not list (once per
// where, target and rule, with the first view that shows it), each problem, and each line of
// the table about a screen the audits read that no fault matches any more.
std::vector<std::string> targetViolations(const std::vector<TargetAudit>& audits, const std::vector<TargetException>& table);

// Every view with its targets (name, rectangle in px and dp, picture, share covered) and
// overlaps, then the faults, each marked when the table excuses it.
void writeTargetsText(std::ostream& out, const TargetAudit& audit, const std::vector<TargetException>& table);
nlohmann::ordered_json targetsJson(const TargetAudit& audit, const std::vector<TargetException>& table);

}  // namespace escape
