#include "report.h"

#include <iomanip>
#include <map>
#include <sstream>

namespace escape {

namespace {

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
    case Completion::Complete: o << r.states << " states, searched completely"; break;
    case Completion::StateCap: o << "over the state cap: stopped after " << r.states << " states"; break;
    case Completion::TimeCap: o << "over the time cap: stopped after " << r.states << " states"; break;
    case Completion::Failed: o << "could not be searched: " << r.failure; return o.str();
  }
  o << " in " << secondsText(r.seconds) << " s (" << r.actionsTried << " actions tried)";
  return o.str();
}

const char* endName(Outcome end) { return end == Outcome::Leave ? "leaves play by itself" : "ends on the clear screen"; }

// The losing moves per action: how many states, and the nearest.
struct LosingSum {
  std::size_t count = 0;
  const LosingMoveRef* nearest = nullptr;
};

std::vector<std::pair<std::string, LosingSum>> byAction(const std::vector<LosingMoveRef>& losing) {
  std::vector<std::pair<std::string, LosingSum>> out;
  for (const auto& m : losing) {
    const std::string a = m.action.describe();
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& p) { return p.first == a; });
    if (it == out.end()) {
      out.push_back({a, {0, &m}});
      it = out.end() - 1;
    }
    ++it->second.count;
  }
  return out;
}

nlohmann::ordered_json pathJson(const std::vector<Action>& path) {
  auto j = nlohmann::ordered_json::array();
  for (const Action& a : path) j.push_back(a.describe());
  return j;
}

}  // namespace

void writeText(std::ostream& out, const StageReport& r, std::size_t listLimit) {
  out << searchLine(r) << "\n";
  if (r.completion == Completion::Failed) return;
  if (r.method == SearchMethod::Replay) out << "  searched by replaying each state's way, since " << r.methodNote << "\n";
  if (r.completion != Completion::Complete)
    out << "  not every state was explored: what follows holds for those that were, and no dead end is told\n";
  if (r.end == Outcome::Settled) {
    out << "  solution: none found\n";
  } else {
    out << "  solution, " << r.solutionPath.size() << " actions (" << endName(r.end) << "):\n";
    for (const auto& line : r.solution) out << "    " << line << "\n";
    if (!r.solutionFailure.empty()) out << "    (does not play as a script: " << r.solutionFailure << ")\n";
  }
  if (r.losing.empty()) {
    out << "  losing moves: none\n";
  } else if (listed(r.losing.size() - 1, listLimit)) {
    out << "  losing moves (" << r.losing.size() << "):\n";
    for (const auto& m : r.losing)
      out << "    " << m.action.describe() << " from " << m.from.state << " (" << describePath(m.from.path) << ")\n";
  } else {
    out << "  losing moves (" << r.losing.size() << "), by action:\n";
    for (const auto& [action, sum] : byAction(r.losing))
      out << "    " << action << " from " << sum.count << " states, the nearest " << sum.nearest->from.state << " ("
          << describePath(sum.nearest->from.path) << ")\n";
  }
  if (r.completion == Completion::Complete) {
    if (r.deadEnds.empty()) {
      out << "  dead ends: none\n";
    } else {
      out << "  dead ends (" << r.deadEnds.size() << "):\n";
      for (std::size_t i = 0; i < r.deadEnds.size() && listed(i, listLimit); ++i)
        out << "    " << r.deadEnds[i].state << " (" << describePath(r.deadEnds[i].path) << ")\n";
      if (!listed(r.deadEnds.size() - 1, listLimit)) out << "    and " << r.deadEnds.size() - listLimit << " more\n";
    }
  }
  if (r.neverEffective.empty()) {
    out << "  never changes anything: nothing\n";
  } else {
    out << "  never changes anything:";
    for (std::size_t i = 0; i < r.neverEffective.size(); ++i) out << (i ? ", " : " ") << r.neverEffective[i].describe();
    out << "\n";
  }
  for (const auto& [action, why] : r.untouchable) out << "  never touchable: " << action.describe() << " (" << why << ")\n";
  for (const auto& p : r.problems) out << "  problem: " << p << "\n";
}

nlohmann::ordered_json toJson(const StageReport& r, std::size_t listLimit) {
  using J = nlohmann::ordered_json;
  J j;
  j["stage"] = r.stage;
  j["search"] = completionName(r.completion);
  if (r.completion == Completion::Failed) j["failure"] = r.failure;
  j["method"] = r.method == SearchMethod::Replay ? "replay" : "restore";
  if (!r.methodNote.empty()) j["method_note"] = r.methodNote;
  j["states"] = r.states;
  j["actions_tried"] = r.actionsTried;
  j["frames"] = r.frames;
  j["seconds"] = r.seconds;
  if (r.end == Outcome::Settled) {
    j["solution"] = nullptr;
  } else {
    J s;
    s["ends"] = r.end == Outcome::Leave ? "leave" : "clear";
    s["actions"] = pathJson(r.solutionPath);
    s["script"] = r.solution;
    if (!r.solutionFailure.empty()) s["failure"] = r.solutionFailure;
    j["solution"] = s;
  }
  J losing = J::array();
  for (std::size_t i = 0; i < r.losing.size() && listed(i, listLimit); ++i)
    losing.push_back({{"action", r.losing[i].action.describe()}, {"state", r.losing[i].from.state},
                      {"path", pathJson(r.losing[i].from.path)}});
  j["losing_moves"] = {{"total", r.losing.size()}, {"listed", losing}};
  J dead = J::array();
  for (std::size_t i = 0; i < r.deadEnds.size() && listed(i, listLimit); ++i)
    dead.push_back({{"state", r.deadEnds[i].state}, {"path", pathJson(r.deadEnds[i].path)}});
  if (r.completion == Completion::Complete) j["dead_ends"] = {{"total", r.deadEnds.size()}, {"listed", dead}};
  else j["dead_ends"] = nullptr;
  J never = J::array();
  for (const auto& a : r.neverEffective) never.push_back(a.describe());
  j["never_changes"] = never;
  J untouchable = J::array();
  for (const auto& [a, why] : r.untouchable) untouchable.push_back({{"action", a.describe()}, {"why", why}});
  j["untouchable"] = untouchable;
  j["problems"] = r.problems;
  return j;
}

}  // namespace escape
