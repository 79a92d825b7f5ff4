/*
 * Checks one stage from search to written solution. A capped search of the whole room comes first;
 * if it hits that cap, the room is searched in parts, or whole again when it does not split. The
 * ways found are then played from a fresh play screen, and a mismatch discards the report for a
 * slower kind of search that replays. Every stage of this shares one time budget, counted from the
 * start of checkStage.
 */
#include "checker.h"

#include <chrono>

#include "parts.h"
#include "search_worlds.h"
#include "solution_script.h"

namespace escape {

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Plays each way from a fresh play screen; empty when every one reached the states the search
// found, else what went otherwise.
std::string verify(const CheckOptions& options, int stage, const std::vector<Way>& ways) {
  CheckWorld world(options.world);
  for (const Way& w : ways) {
    Replay r = replay(world, stage, w.path);
    const std::string where = "playing " + describePath(w.path);
    if (!r.failure.empty()) return where + ": " + r.failure;
    for (std::size_t k = 0; k < w.keys.size(); ++k) {
      // states[0] is the state before any action, so action k + 1 is compared with states[k + 1].
      // With 3 keys and 3 states, k = 2 finds no states[3]: the play ended after 2 actions.
      if (k + 1 >= r.states.size()) return where + ": it ended after " + std::to_string(k) + " actions";
      if (r.states[k + 1].key() != w.keys[k])
        return where + ": action " + std::to_string(k + 1) + " reached " + r.states[k + 1].describe() +
               ", not the state the search found";
    }
    if (w.loses && r.last.outcome != Outcome::Miss)
      return where + ": the last action ended " + outcomeName(r.last.outcome) + ", not in the miss";
  }
  return {};
}

// The verdict is overwritten by the latest search while the costs add up, so a caller that
// searches the same states again must zero explored first.
void take(StageReport& r, const SearchResult& s) {
  r.completion = s.completion;
  r.failure = s.failure;
  r.method = s.method;
  r.explored += s.graph.states.size();
  r.actionsTried += s.actionsTried;
  r.frames += s.frames;
}

}  // namespace

StageReport checkStage(const CheckOptions& options, int stage) {
  const auto began = Clock::now();
  StageReport r;
  r.stage = stage;
  auto remaining = [&] {
    Limits l = options.limits;
    // With a limit of 60 s and 45 s used, 15 s are left; once the time is used up the limit stays
    // just above zero.
    l.maxSeconds = std::max(0.001, options.limits.maxSeconds - since(began));
    return l;
  };

  // Whole, as far as kWholeStates; in parts beyond, when the room splits.
  Limits first = options.limits;
  first.maxStates = std::min(options.limits.maxStates, options.wholeStates);
  SearchWorlds helpers(options.world, stage, options.threads);
  SearchResult whole;
  {
    CheckWorld world(options.world);
    whole = explore(world, stage, first, SearchMethod::Restore, &helpers);
  }
  take(r, whole);
  bool inParts = false;
  // Going on makes sense only if the cap reached was wholeStates: when the caller's own maxStates
  // was the smaller one, its limit is spent and the result stands.
  if (whole.completion == Completion::StateCap && options.limits.maxStates > first.maxStates) {
    PartsResult p = searchInParts(helpers, remaining(), whole.graph, options.parts);
    r.actionsTried += p.actionsTried;
    r.frames += p.frames;
    r.checks = p.checks;
    if (p.split) {
      inParts = true;
      r.parts = p.parts.size();
      // The parts replace the capped search in the state count, but its actions and frames stay in
      // the totals.
      r.explored = 0;
      for (const Part& part : p.parts) r.explored += part.search.graph.states.size();
      r.found = partsFindings(p);
    } else if (p.completion != Completion::Complete) {
      r.completion = p.completion;
      r.failure = p.failure;
      r.partsNote = "it was being searched in parts";
    } else {
      r.partsNote = p.note;
      CheckWorld world(options.world);
      SearchResult all = explore(world, stage, remaining(), SearchMethod::Restore, &helpers);
      r.explored = 0;
      take(r, all);
      whole = std::move(all);
    }
  }
  // When the search in parts was cut short, whole is still the capped graph, and the flag says
  // that it is incomplete.
  if (!inParts) r.found = wholeFindings(whole, r.completion == Completion::Complete);
  if (inParts) r.completion = Completion::Complete;

  if (r.completion != Completion::Failed && r.explored > 0) {
    if (std::string mismatch = verify(options, stage, r.found.ways); !mismatch.empty()) {
      CheckWorld world(options.world);
      SearchResult again = explore(world, stage, remaining(), SearchMethod::Replay, &helpers);
      // Starting from an empty report drops the findings, part counts and costs of the search that
      // did not hold up.
      r = StageReport{};
      r.stage = stage;
      take(r, again);
      r.methodNote = "its state cannot be put back by writing it: " + mismatch;
      r.found = wholeFindings(again, r.completion == Completion::Complete);
    }
  }

  if (r.found.end != Outcome::Settled) {
    CheckWorldOptions solutionWorld = options.world;
    // Set on a copy: a world with a data document starts from the loading screen, which the
    // searches' worlds must not take over from here.
    solutionWorld.dataDocument = options.solutionDocument;
    SolutionScript script = writeSolution(solutionWorld, stage, r.found.solutionPath, r.found.solutionKeys, r.found.end);
    r.solution = std::move(script.lines);
    r.solutionFailure = std::move(script.failure);
  }
  r.seconds = since(began);
  return r;
}

}  // namespace escape
