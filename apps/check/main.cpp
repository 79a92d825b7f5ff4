// escape-check: every settled state of each built stage, explored through the real game, and
// what a level designer needs to know of them (tools/check).
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "check_args.h"
#include "check_world.h"
#include "checker.h"
#include "glue/game_components.h"
#include "intended.h"
#include "platform/component_registry.h"
#include "report.h"
#include "search_threads.h"
#include "solution_script.h"
#include "targets_report.h"

#ifndef ESCAPE_ASSETS_DIR
#define ESCAPE_ASSETS_DIR "assets"
#endif
#ifndef ESCAPE_SERVER_DIR
#define ESCAPE_SERVER_DIR "server"
#endif

namespace {

// A failed open leaves the stream failed, so the insertion does nothing and the final conversion
// gives false. Binary mode keeps the line ends as they are in text.
bool writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

// The table at path as read(stream, path) reads it; nullopt, the reason printed, when it cannot be.
template <class Row, class Read>
std::optional<std::vector<Row>> readTable(const std::string& path, Read read) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "escape-check: cannot read the table " << path << "\n";
    return std::nullopt;
  }
  auto got = read(in, path);
  if (auto* error = std::get_if<std::string>(&got)) {
    std::cerr << "escape-check: " << *error << "\n";
    return std::nullopt;
  }
  return std::get<std::vector<Row>>(std::move(got));
}

// The threads asked for, else one per core.
std::size_t jobsOf(const escape::CheckArgs& args) {
  // hardware_concurrency may return 0 when the count is unknown; the lower bound of 1 keeps one
  // worker, without which no stage would be taken up.
  return args.jobs > 0 ? args.jobs : std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

// --targets: the tap-target audit of the stages (and, for every stage, the screens) instead of
// the search's report.
int auditTargets(const escape::CheckArgs& args, const escape::CheckOptions& options, const std::vector<int>& stages,
                 const std::string& document) {
  using namespace escape;
  std::vector<TargetException> table;
  if (!args.targetsExpect.empty()) {
    std::optional<std::vector<TargetException>> read = readTable<TargetException>(args.targetsExpect, readTargetExceptions);
    if (!read) return 2;
    table = std::move(*read);
  }
  // Without stages named on the command line, one more slot follows for the screens: 15 built
  // stages make 16 audits, and index 15 goes to auditScreenTargets.
  std::vector<TargetAudit> audits(stages.size() + (args.stages.empty() ? 1 : 0));
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (std::size_t j = 0; j < std::min(jobsOf(args), audits.size()); ++j)
    workers.emplace_back([&] {
      // The atomic counter hands each index to one worker, which writes only that element of a
      // vector that no longer grows, so the results need no lock. They are read only after the
      // joins.
      for (std::size_t i = next++; i < audits.size(); i = next++)
        audits[i] = i < stages.size() ? auditStageTargets(options, stages[i]) : auditScreenTargets(options.world, document);
    });
  for (auto& t : workers) t.join();
  nlohmann::ordered_json json = {{"audits", nlohmann::ordered_json::array()}};
  for (const TargetAudit& a : audits)
    if (args.json) json["audits"].push_back(targetsJson(a, table));
    else writeTargetsText(std::cout, a, table);
  if (args.json) std::cout << json.dump(2) << "\n";
  const std::vector<std::string> broken = targetViolations(audits, table);
  // Violations go to standard error, which leaves the JSON on standard output parseable. They make
  // the status 1; 2 stands for a table that cannot be read.
  for (const auto& b : broken) std::cerr << "escape-check: " << b << "\n";
  return broken.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace escape;
  CheckArgs defaults;
  defaults.assetsDir = ESCAPE_ASSETS_DIR;
  auto parsed = parseCheckArgs(std::vector<std::string>(argv + 1, argv + argc), defaults);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    std::cerr << "escape-check: " << *error << "\n(escape-check --help shows the usage)\n";
    return 2;
  }
  const CheckArgs& args = std::get<CheckArgs>(parsed);
  if (args.help) {
    std::cout << checkHelpText();
    return 0;
  }

  std::vector<IntendedDeadEnd> table;
  if (!args.expectPath.empty()) {
    std::optional<std::vector<IntendedDeadEnd>> read = readTable<IntendedDeadEnd>(args.expectPath, readIntended);
    if (!read) return 2;
    table = std::move(*read);
  }

  // The registry must be filled before builtStages consults it, since a stage needs its code as
  // well as its prefab file to count as built.
  ComponentRegistry registry;
  registerGameComponents(registry);
  const std::vector<int> built = builtStages(args.assetsDir, registry);
  std::vector<int> stages = args.stages.empty() ? built : args.stages;
  // One unbuilt stage ends the run here, before a folder is made or a search begins.
  for (int n : stages)
    if (std::find(built.begin(), built.end(), n) == built.end()) {
      std::cerr << "escape-check: stage " << n << " is not built (no Prefabs/Stages/prefabStage" << n
                << ".json in " << args.assetsDir << " or no Stage" << n << "Code)\n";
      return 2;
    }
  // With the error code overload a failure does not throw, and ec is not looked at: a folder that
  // is still absent shows up later, when writeFile fails and a message joins broken.
  if (!args.scriptsDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(args.scriptsDir, ec);
  }

  CheckOptions options;
  options.world.assetsDir = args.assetsDir;
  {
    // The document escape-headless downloads from escape-server, for the solutions' worlds.
    const std::string document = std::string(ESCAPE_SERVER_DIR) + "/Nokari/php/dataJson.txt";
    std::ifstream in(document, std::ios::binary);
    // A file that cannot be opened yields no characters, so the emptiness test below covers a
    // missing and an empty document alike. Either one only warns, and the run goes on.
    options.solutionDocument.assign(std::istreambuf_iterator<char>(in), {});
    if (options.solutionDocument.empty())
      std::cerr << "escape-check: cannot read " << document
                << ": solutions are written without the loading screen, and traps may meet them elsewhere\n";
  }
  options.limits = args.limits;
  // Stages are checked at once, each in worlds of its own, their searches sharing the threads,
  // and reported in order.
  const std::size_t jobs = jobsOf(args);
  // options keeps a bare pointer to this object, so it must outlive the checkStage calls; the
  // joins below see to that.
  SearchThreads threads(jobs);
  options.threads = &threads;
  // The audit replaces everything below, and its status becomes the program's.
  if (args.targets) return auditTargets(args, options, stages, options.solutionDocument);
  std::vector<StageReport> reports(stages.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  // No more workers than stages: 8 jobs and 3 stages start 3 workers, whose searches share the one
  // SearchThreads made for 8.
  for (std::size_t j = 0; j < std::min(jobs, stages.size()); ++j)
    workers.emplace_back([&] {
      for (std::size_t i = next++; i < stages.size(); i = next++) reports[i] = checkStage(options, stages[i]);
    });
  for (auto& t : workers) t.join();

  nlohmann::ordered_json json = {{"stages", nlohmann::ordered_json::array()}};
  std::vector<std::string> broken;
  for (std::size_t i = 0; i < stages.size(); ++i) {
    const int n = stages[i];
    const StageReport& r = reports[i];
    // In text mode the comma keeps the flush inside the else branch; in JSON mode nothing is
    // printed until the whole array is dumped after the loop.
    if (args.json) json["stages"].push_back(toJson(r, args.listLimit));
    else writeText(std::cout, r, args.listLimit), std::cout.flush();
    // Null says that no table was given, unlike a table without rows, which arrives as a pointer
    // to an empty vector.
    for (auto& v : violations(r, args.expectPath.empty() ? nullptr : &table)) broken.push_back(std::move(v));
    // Only a search that ended in something other than Settled leaves files: for stage 7,
    // stage7_solution.script and stage7_solution.store.
    if (!args.scriptsDir.empty() && r.found.end != Outcome::Settled) {
      const auto base = std::filesystem::path(args.scriptsDir) / ("stage" + std::to_string(n) + "_solution");
      if (!writeFile(base.string() + ".script", standaloneScript(n, r.solution, r.found.end)) ||
          !writeFile(base.string() + ".store", standaloneStore(n)))
        broken.push_back("cannot write " + base.string() + ".script");
    }
  }
  if (args.json) std::cout << json.dump(2) << "\n";
  for (const auto& b : broken) std::cerr << "escape-check: " << b << "\n";
  return broken.empty() ? 0 : 1;
}
