/*
 * Turns one finished StageReport into either indented text lines or an ordered JSON object. Both
 * writers only read the report and share small helpers for paths and for the list limit. Each
 * looks at completion to decide what may be claimed: a failed search ends the text after its first
 * line, and dead ends are given only for a complete one. The text sums up long lists for a reader,
 * while the JSON keeps full counts beside shortened lists.
 */
#include "report.h"

#include <iomanip>
#include <map>
#include <sstream>

namespace escape {

namespace {

// Takes a zero-based index: with a limit of 3, indexes 0 to 2 pass and 3 does not, while a limit
// of 0 lets each index through.
bool listed(std::size_t i, std::size_t limit) { return limit == 0 || i < limit; }

std::string secondsText(double s) {
  std::ostringstream o;
  o << std::fixed << std::setprecision(2) << s;
  return o.str();
}

std::string searchLine(const StageReport& r) {
  std::ostringstream o;
  o << "stage " << r.stage << ": ";
  switch (r.completion) {
    case Completion::Complete:
      o << r.found.states << " states";
      if (r.parts > 1) o << " in " << r.parts << " independent parts";
      o << ", searched completely";
      break;
    case Completion::StateCap: o << "over the state cap: stopped after " << r.explored << " states"; break;
    case Completion::TimeCap: o << "over the time cap: stopped after " << r.explored << " states"; break;
    // Returns at once, so a failed search gets no time or action counts.
    case Completion::Failed: o << "could not be searched: " << r.failure; return o.str();
  }
  o << " in " << secondsText(r.seconds) << " s (" << r.actionsTried << " actions tried";
  if (r.checks > 0) o << ", " << r.checks << " combinations of parts checked";
  o << ")";
  return o.str();
}

// Call this only once Settled has been ruled out: whatever is not Leave reads as the clear screen.
const char* endName(Outcome end) { return end == Outcome::Leave ? "leaves play by itself" : "ends on the clear screen"; }

// Starts from an explicit array so that an empty path becomes [] and not null.
nlohmann::ordered_json pathJson(const std::vector<Action>& path) {
  auto j = nlohmann::ordered_json::array();
  for (const Action& a : path) j.push_back(a.describe());
  return j;
}

nlohmann::ordered_json refJson(const StateRef& ref) { return {{"state", ref.state}, {"path", pathJson(ref.path)}}; }

}  // namespace

void writeText(std::ostream& out, const StageReport& r, std::size_t listLimit) {
  const Findings& f = r.found;
  out << searchLine(r) << "\n";
  if (r.completion == Completion::Failed) return;
  if (r.method == SearchMethod::Replay) out << "  searched by replaying each state's way, since " << r.methodNote << "\n";
  if (!r.partsNote.empty()) out << "  searched whole: it could not be searched in parts, since " << r.partsNote << "\n";
  if (r.completion != Completion::Complete)
    out << "  not every state was explored: what follows holds for those that were; dead ends and idle actions are not told\n";
  if (f.end == Outcome::Settled) {
    out << "  solution: none found\n";
  } else {
    out << "  solution, " << f.solutionPath.size() << " actions (" << endName(f.end) << "):\n";
    for (const auto& line : r.solution) out << "    " << line << "\n";
    if (!r.solutionFailure.empty()) out << "    (does not play as a script: " << r.solutionFailure << ")\n";
  }
  // losing adds up the starting states over the actions. all stays true only while each action's
  // from list names as many states as it counts, because only then can the moves be written out
  // one by one.
  std::uint64_t losing = 0;
  bool all = true;
  for (const auto& l : f.losing) {
    losing += l.states;
    all = all && l.from.size() == l.states;
  }
  if (f.losing.empty()) {
    out << "  losing moves: none\n";
  } else if (all && listed(static_cast<std::size_t>(losing) - 1, listLimit)) {
    out << "  losing moves (" << losing << "):\n";
    for (const auto& l : f.losing)
      for (const auto& from : l.from)
        out << "    " << l.action.describe() << " from " << from.state << " (" << describePath(from.path) << ")\n";
  } else {
    out << "  losing moves (" << losing << "), by action:\n";
    // One line per action; front() relies on from holding at least one entry, and the first entry
    // is presented as the nearest.
    for (const auto& l : f.losing)
      out << "    " << l.action.describe() << " from " << l.states << " states, the nearest " << l.from.front().state
          << " (" << describePath(l.from.front().path) << ")\n";
  }
  if (r.completion == Completion::Complete) {
    if (f.deadEndStates == 0) {
      out << "  dead ends: none\n";
    } else {
      out << "  dead ends (" << f.deadEndStates << " states";
      // The two numbers differ when one entry stands for several states, so the text names both
      // and the limit below applies to entries, not states.
      if (f.deadEnds.size() != f.deadEndStates) out << " in " << f.deadEnds.size() << " combinations of parts";
      out << "):\n";
      for (std::size_t i = 0; i < f.deadEnds.size() && listed(i, listLimit); ++i)
        out << "    " << f.deadEnds[i].state << " (" << describePath(f.deadEnds[i].path) << ")\n";
      // With 12 entries and a limit of 10, index 11 is not listed and "and 2 more" follows. A
      // limit of 0 never gets to the subtraction, since each index then counts as listed.
      if (!listed(f.deadEnds.size() - 1, listLimit)) out << "    and " << f.deadEnds.size() - listLimit << " more\n";
    }
  }
  if (r.completion == Completion::Complete) {
    out << "  never changes anything:";
    if (f.neverEffective.empty()) out << " nothing";
    for (std::size_t i = 0; i < f.neverEffective.size(); ++i) out << (i ? ", " : " ") << f.neverEffective[i].describe();
    out << "\n";
  }
  for (const auto& [action, why] : f.untouchable) out << "  never touchable: " << action.describe() << " (" << why << ")\n";
  for (const auto& p : f.problems) out << "  problem: " << p << "\n";
}

// Unlike the text, a failed search still gets the full set of keys, with failure added. The
// optional notes are left out when empty, so a consumer must test for those keys.
nlohmann::ordered_json toJson(const StageReport& r, std::size_t listLimit) {
  using J = nlohmann::ordered_json;
  const Findings& f = r.found;
  J j;
  j["stage"] = r.stage;
  j["search"] = completionName(r.completion);
  if (r.completion == Completion::Failed) j["failure"] = r.failure;
  j["method"] = r.method == SearchMethod::Replay ? "replay" : "restore";
  if (!r.methodNote.empty()) j["method_note"] = r.methodNote;
  j["parts"] = r.parts;
  if (!r.partsNote.empty()) j["parts_note"] = r.partsNote;
  j["states"] = f.states;
  j["explored"] = r.explored;
  j["actions_tried"] = r.actionsTried;
  j["checks"] = r.checks;
  j["frames"] = r.frames;
  j["seconds"] = r.seconds;
  // An explicit null keeps the key present, so no solution can be told from a solution with an
  // empty list of actions.
  if (f.end == Outcome::Settled) {
    j["solution"] = nullptr;
  } else {
    J s;
    s["ends"] = f.end == Outcome::Leave ? "leave" : "clear";
    s["actions"] = pathJson(f.solutionPath);
    s["script"] = r.solution;
    if (!r.solutionFailure.empty()) s["failure"] = r.solutionFailure;
    j["solution"] = s;
  }
  J losing = J::array();
  for (const auto& l : f.losing) {
    J from = J::array();
    // The limit applies to each action separately here, while the text compares it with the total.
    // With a limit of 2 and two actions of two starts each, all four are written here, but the
    // text sums them up.
    for (std::size_t i = 0; i < l.from.size() && listed(i, listLimit); ++i) from.push_back(refJson(l.from[i]));
    losing.push_back({{"action", l.action.describe()}, {"states", l.states}, {"from", from}});
  }
  j["losing_moves"] = losing;
  // Null means the search was not complete, which differs from an object with 0 states, where a
  // complete search found no dead end.
  if (r.completion == Completion::Complete) {
    J dead = J::array();
    for (std::size_t i = 0; i < f.deadEnds.size() && listed(i, listLimit); ++i) dead.push_back(refJson(f.deadEnds[i]));
    j["dead_ends"] = {{"states", f.deadEndStates}, {"listed", dead}};
  } else {
    j["dead_ends"] = nullptr;
  }
  J never = J::array();
  // Written whatever the completion, so a consumer has to read it together with search.
  for (const auto& a : f.neverEffective) never.push_back(a.describe());
  j["never_changes"] = never;
  J untouchable = J::array();
  for (const auto& [a, why] : f.untouchable) untouchable.push_back({{"action", a.describe()}, {"why", why}});
  j["untouchable"] = untouchable;
  j["problems"] = f.problems;
  return j;
}

}  // namespace escape
