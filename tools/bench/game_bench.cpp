// What the game costs: a frame on each screen and on stage 0, a screen change, the data
// document, a cold start of the headless app and its peak memory over a playthrough; the desktop
// game's peak memory over a playthrough of stages 0 and 1 in its window and its share of a core
// while the title stands unchanged (both need a display: ./run.sh bench starts Xvfb without one).
// Prints Google Benchmark's table, then one line per figure:
//   figure NAME VALUE UNIT target TARGET UNIT
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <tuple>
#include <iostream>
#include <map>
#include <sstream>

#include "data/connection_code.h"
#include "game_world.h"
#include "input/input_code.h"
#include "platform/game_object.h"

extern char** environ;

namespace escape::testing {
namespace {

const std::string kUrl = "http://127.0.0.1:8642/Nokari/php/dataJson.txt";

// A game with every real controller, driven to the screen of `state`.
std::unique_ptr<GameWorld> gameAt(int state) {
  auto g = std::make_unique<GameWorld>(GameWorldOptions{.standInControllers = false});
  g->http.respond(kUrl, shippedDocument());
  auto& s = g->hubState();
  auto settle = [&](int want) {
    for (int i = 0; i < 600 && !(s.main_state == want && s.change_state == 0); ++i) g->frame();
  };
  settle(2000);
  if (state >= 3000) {
    g->tap(*g->world->find("prefabIntroBase")->find("anim/base/INPUT_BUTTON_START"));
    settle(3000);
  }
  if (state >= 4000) {
    g->tap(*g->world->find("prefabStageBase")->find("anim/base/cell_base/INPUT_BUTTON_CELL_0"));
    settle(4000);
  }
  g->frames(60);  // past the fade-in
  return g;
}

void frameOn(benchmark::State& st, int state) {
  auto g = gameAt(state);
  for (auto _ : st) g->frame();
  st.counters["items"] = static_cast<double>(g->world->drawList().items.size());
}

void BM_FrameLoading(benchmark::State& st) {
  GameWorld g({.standInControllers = false});
  g.http.neverAnswer(kUrl);
  g.frame();
  for (auto _ : st) g.frame();
}
void BM_FrameTitle(benchmark::State& st) { frameOn(st, 2000); }
void BM_FrameStageSelect(benchmark::State& st) { frameOn(st, 3000); }
void BM_FrameStage0(benchmark::State& st) { frameOn(st, 4000); }

// A touch through the input layer every frame: press and release on the stage select's back
// button area would change screens, so tap empty floor on the play screen instead.
void BM_FrameStage0Touching(benchmark::State& st) {
  auto g = gameAt(4000);
  Vec2 p{360, 500};
  bool down = false;
  for (auto _ : st) {
    g->frame({Touch{0, down ? TouchPhase::Ended : TouchPhase::Began, p}});
    down = !down;
  }
}

// One screen change: the title and the stage select in turn (destroy one base, build the other).
void BM_ScreenChange(benchmark::State& st) {
  auto g = gameAt(2000);
  int next = 3000;
  for (auto _ : st) {
    g->hub().setChangeState(next, 1);
    g->frame();
    next = next == 3000 ? 2000 : 3000;
  }
}

void BM_DataDocument(benchmark::State& st) {
  GameWorld g;
  const std::string text = shippedDocument();
  for (auto _ : st) benchmark::DoNotOptimize(ConnectionCode::applyDocument(*g.world, text));
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text.size()));
}

BENCHMARK(BM_FrameLoading);
BENCHMARK(BM_FrameTitle);
BENCHMARK(BM_FrameStageSelect);
BENCHMARK(BM_FrameStage0);
BENCHMARK(BM_FrameStage0Touching);
BENCHMARK(BM_ScreenChange);
BENCHMARK(BM_DataDocument);

// Keeps the median of each repeated benchmark, in microseconds of CPU time.
class Figures : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs)
      if (r.aggregate_name == "median") medians[r.run_name.function_name] = r.GetAdjustedCPUTime() / 1000.0;
  }
  std::map<std::string, double> medians;  // microseconds
};

// Runs the headless app with args; wall milliseconds and the peak resident set in KiB.
std::pair<double, long> runHeadless(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return {-1, -1};
  int status = 0;
  rusage use{};
  wait4(pid, &status, 0, &use);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return {ms, use.ru_maxrss};
}

// The processor time (user and system, all threads) of process pid so far, seconds.
double cpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));  // past "pid (comm) "
  std::string f;
  double utime = 0, stime = 0;
  for (int i = 3; fields >> f; ++i) {
    if (i == 14) utime = std::stod(f);
    if (i == 15) {
      stime = std::stod(f);
      break;
    }
  }
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The desktop game left alone on its title: percent of one core over the seconds after it has
// come up (loading screen, data document, fade), or -1 when it cannot be started.
double desktopIdleCpu(const std::string& save) {
  std::vector<std::string> args{ESCAPE_DESKTOP_BIN, "--data-host", ESCAPE_BENCH_DATA_HOST, "--save", save};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  std::this_thread::sleep_for(std::chrono::seconds(8));
  const double before = cpuSeconds(pid);
  std::this_thread::sleep_for(std::chrono::seconds(10));
  const double used = cpuSeconds(pid) - before;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  return used / 10.0 * 100.0;
}

std::string writeScript(const std::string& name, const std::string& text) {
  std::string path = "/tmp/escape-bench-" + std::to_string(::getpid()) + "-" + name + ".script";
  std::ofstream(path) << text;
  return path;
}

}  // namespace
}  // namespace escape::testing

int main(int argc, char** argv) {
  using namespace escape::testing;
  std::vector<char*> args(argv, argv + argc);
  std::string reps = "--benchmark_repetitions=5", only = "--benchmark_report_aggregates_only=true";
  args.push_back(reps.data());
  args.push_back(only.data());
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  Figures figures;
  benchmark::RunSpecifiedBenchmarks(&figures);

  // Whole runs of the headless app (no data server needed for these scripts).
  std::string bin = ESCAPE_HEADLESS_BIN;
  std::string oneFrame = writeScript("cold", "wait 0.016\n");
  double best = 1e9;
  for (int i = 0; i < 7; ++i) best = std::min(best, runHeadless({bin, "--data-host", "127.0.0.1:1", oneFrame}).first);
  std::string play = ESCAPE_PLAY_SCRIPT;
  auto [playMs, peakKiB] = runHeadless({bin, "--data-host", ESCAPE_BENCH_DATA_HOST, play});
  std::remove(oneFrame.c_str());

  // The desktop game in its window: stages 0 and 1 played by their script (less its screenshots,
  // which need the headless renderer), then left on the title. Silent, but with the mixer
  // running, so that the sounds' buffers count.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::ifstream playText(ESCAPE_DESKTOP_SCRIPT);
  std::string line, script;
  while (std::getline(playText, line))
    if (line.rfind("screenshot", 0) != 0) script += line + "\n";
  std::string desktopPlay = writeScript("desktop", script);
  std::string save = "/tmp/escape-bench-" + std::to_string(::getpid()) + "-desktop.sqlite";
  auto [desktopMs, desktopKiB] =
      runHeadless({ESCAPE_DESKTOP_BIN, "--data-host", ESCAPE_BENCH_DATA_HOST, "--save", save, "--script", desktopPlay});
  std::remove(save.c_str());
  const double idleCpu = desktopIdleCpu(save);
  std::remove(save.c_str());
  std::remove(desktopPlay.c_str());

  std::cout << "\n";
  // Each figure as a line, and as a row of the README's table when ESCAPE_BENCH_TABLE names a
  // file for it (./run.sh bench puts it into the README).
  std::ostringstream table;
  table << "| figure | value | target |\n|---|---|---|\n";
  auto figure = [&](const std::string& name, const std::string& what, double value, const char* unit, double target) {
    std::cout << "figure " << name << " " << value << " " << unit << " target " << target << " " << unit << "\n";
    auto human = [](double v) {
      std::ostringstream o;
      o.setf(std::ios::fixed);
      o.precision(v < 1 ? 2 : v < 100 ? 1 : 0);
      o << v;
      return o.str();
    };
    const std::string u = std::string(unit) == "us" ? "µs" : unit;
    std::ostringstream aim;
    aim << target;
    table << "| " << what << " | " << human(value) << " " << u << " | " << aim.str() << " " << u << " |\n";
  };
  const std::tuple<const char*, const char*, const char*> frames[] = {
      {"frame_loading", "BM_FrameLoading", "a frame on the loading screen"},
      {"frame_title", "BM_FrameTitle", "a frame on the title"},
      {"frame_stage_select", "BM_FrameStageSelect", "a frame on the stage select (30 cells)"},
      {"frame_stage0", "BM_FrameStage0", "a frame in stage 0, idle"},
      {"frame_stage0_touching", "BM_FrameStage0Touching", "a frame in stage 0 with a touch"}};
  for (auto [name, bench, what] : frames)
    if (figures.medians.count(bench)) figure(name, what, figures.medians[bench], "us", 50);
  if (figures.medians.count("BM_ScreenChange"))
    figure("screen_change", "a screen change (destroy one base, build the next)", figures.medians["BM_ScreenChange"] / 1000,
           "ms", 2);
  if (figures.medians.count("BM_DataDocument"))
    figure("data_document", "reading the data document", figures.medians["BM_DataDocument"] / 1000, "ms", 1);
  figure("headless_first_frame", "escape-headless to its first frame", best, "ms", 30);
  figure("headless_peak_memory", "escape-headless peak memory over stage 0", static_cast<double>(peakKiB) / 1024.0, "MB",
         20);
  figure("desktop_peak_memory_stages_0_1", "the desktop game's peak memory over stages 0 and 1",
         static_cast<double>(desktopKiB) / 1024.0, "MB", 80);
  figure("desktop_idle_cpu_title", "the desktop game's share of a core on the unchanged title", idleCpu, "%", 0.5);
  if (const char* path = std::getenv("ESCAPE_BENCH_TABLE")) {
    std::ofstream out(path);
    out << table.str();
    if (!out) std::cerr << "game_bench: cannot write the table to " << path << "\n";
  }
  (void)playMs;
  (void)desktopMs;
  return 0;
}
