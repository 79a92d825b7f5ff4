/*
 * Reads the table of dead ends that are meant to be there and checks a stage's report against it.
 * readIntended gives either the rows or the message for the first bad line; violations gives one
 * line of text per complaint, so an empty result means the stage passes. States are compared as
 * exact text, stars and spaces included.
 */
#include "intended.h"

#include <charconv>

namespace escape {

std::variant<std::vector<IntendedDeadEnd>, std::string> readIntended(std::istream& in, const std::string& name) {
  std::vector<IntendedDeadEnd> out;
  std::string line;
  // Blank and comment lines count too, so n agrees with the line an editor shows.
  for (int n = 1; std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    const auto first = line.find('\t');
    const auto second = first == std::string::npos ? first : line.find('\t', first + 1);
    const std::string where = name + ":" + std::to_string(n) + ": ";
    if (second == std::string::npos) return where + "expected STAGE<tab>STATE<tab>REASON";
    IntendedDeadEnd d;
    d.line = n;
    const std::string stage = line.substr(0, first);
    auto [end, ec] = std::from_chars(stage.data(), stage.data() + stage.size(), d.stage);
    // from_chars stops without an error at the first character after the digits, so "12a" would
    // read as 12; demanding that end is the end of the text turns it down.
    if (ec != std::errc() || end != stage.data() + stage.size() || stage.empty())
      return where + "the stage must be a number, got \"" + stage + "\"";
    d.state = line.substr(first + 1, second - first - 1);
    d.reason = line.substr(second + 1);
    if (d.state.empty()) return where + "the state is empty";
    if (d.reason.empty()) return where + "say why the dead end is intended";
    out.push_back(std::move(d));
  }
  return out;
}

std::vector<std::string> violations(const StageReport& r, const std::vector<IntendedDeadEnd>* intended) {
  std::vector<std::string> out;
  const std::string stage = "stage " + std::to_string(r.stage) + ": ";
  if (r.completion == Completion::Failed) {
    out.push_back(stage + "could not be searched: " + r.failure);
    return out;
  }
  if (r.completion != Completion::Complete)
    out.push_back(stage + std::string(completionName(r.completion)) + " after " + std::to_string(r.explored) +
                  " states: raise the cap or keep the room smaller");
  if (r.found.end == Outcome::Settled && r.completion == Completion::Complete)
    out.push_back(stage + "no solution: no sequence of actions reaches the clear");
  if (!r.solutionFailure.empty()) out.push_back(stage + "the solution does not play as a script: " + r.solutionFailure);
  for (const auto& p : r.found.problems) out.push_back(stage + p);
  // An unfinished search may have missed dead ends, which would make both comparisons below
  // unreliable. A null intended leaves them out as well.
  if (r.completion != Completion::Complete || !intended) return out;
  const std::vector<IntendedDeadEnd>& table = *intended;
  // In parts one entry can stand for many states, so fewer entries than states is normal there.
  if (r.found.deadEnds.size() < r.found.deadEndStates && r.parts == 1)
    out.push_back(stage + std::to_string(r.found.deadEndStates) + " dead ends, too many to list");
  for (const auto& d : r.found.deadEnds) {
    bool listed = false;
    for (const auto& t : table) listed = listed || (t.stage == r.stage && t.state == d.state);
    if (!listed)
      out.push_back(stage + "a dead end not listed as intended: " + d.state + ", reached by " + describePath(d.path));
  }
  // The reverse check: a row for this stage must still match a dead end found.
  for (const auto& t : table) {
    if (t.stage != r.stage) continue;
    bool found = false;
    for (const auto& d : r.found.deadEnds) found = found || d.state == t.state;
    if (!found)
      out.push_back(stage + "the intended dead end " + t.state + " (table line " + std::to_string(t.line) +
                    ") is no longer reached: remove it from the table");
  }
  return out;
}

}  // namespace escape
