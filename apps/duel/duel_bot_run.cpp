#include "duel_bot_run.h"

#include <cmath>
#include <memory>

#include "duel/game2_code.h"
#include "flow/main_process_code.h"
#include "glue/game_components.h"
#include "glue/game_probe_impl.h"
#include "headless/runner.h"
#include "platform/offline_services.h"
#include "platform/random.h"
#include "platform/world.h"

namespace escape {

namespace {

// The longest a duel may take in simulated seconds: far past the slowest (ten counters at the
// slow pace, 5 to 10 s apart).
constexpr double kDuelLimit = 600;

// A standard normal sample from two uniform ones (Box-Muller), on the game's own generator so
// that every platform draws the same offsets.
double normal(Random& r) {
  double u = 1.0 - r.next() / 4294967296.0;  // (0, 1]
  double v = r.next() / 4294967296.0;
  return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * 3.14159265358979323846 * v);
}

}  // namespace

DuelTally playDuels(const DuelBatch& batch, const std::string& assetsDir) {
  Journal journal;
  journal.setKeepEntries(false);
  OfflineServices services(journal, assetsDir, 720, 1280);  // the duel asks the network for nothing

  WorldConfig config;
  config.assetsDir = assetsDir;
  config.seed = batch.seed;
  World world(config, services.bundle());
  world.log().setKeepLines(false);
  registerGameComponents(world.registry());
  std::unique_ptr<GameProbe> probe = makeGameProbe(world);
  ScriptRunner runner(world, probe.get(), nullptr, {});
  DuelTally tally;
  if (!world.loadScene("scene")) {
    tally.error = "the scene cannot be loaded: " + world.faults().back();
    return tally;
  }
  MainProcessCode* hub = world.find("System/MainProcessCode")->get<MainProcessCode>();
  auto& hubState = MainProcessCode::statics(world);
  const auto& duel = Game2Code::statics(world);

  Random spread(batch.seed ^ 0x9e3779b97f4a7c15ULL);
  if (batch.delay) {
    double sd = batch.spread;
    runner.setDuelGuard(*batch.delay, sd > 0 ? std::function<double()>([&spread, sd] { return sd * normal(spread); })
                                             : std::function<double()>());
  }
  const auto limit = static_cast<std::int64_t>(kDuelLimit * 60);
  for (int d = 0; d < batch.duels; ++d) {
    // Straight into the duel, as stage 15 leaves it: the handicaps, then the change of screen (the
    // first of a world's runs before the loading screen would start).
    hub->setSubParams(Game2Code::PARAM_HALF_LIFE, batch.half ? 1 : 0);
    hub->setSubParams(Game2Code::PARAM_SLOW, batch.slow ? 1 : 0);
    hub->setSubParams(Game2Code::PARAM_STEADY, batch.steady ? 1 : 0);
    hub->setChangeState(MainProcessCode::STATE_GAME2, 1);
    runner.step();
    if (hubState.main_state != MainProcessCode::STATE_GAME2 || hubState.sub_state != Game2Code::PHASE_START) {
      tally.error = "the duel did not start";
      return tally;
    }
    Vec2 start;
    Target banner{Target::Kind::Name, "start", 0, "start"};
    if (std::string why = runner.locate(banner, start); !why.empty()) {
      tally.error = "the start banner cannot be tapped: " + why;
      return tally;
    }
    runner.tapAt(start);
    std::int64_t frames = 0;
    while (hubState.sub_state != Game2Code::PHASE_OVER && frames++ < limit) runner.step();
    if (hubState.sub_state != Game2Code::PHASE_OVER) {
      tally.error = "a duel lasted longer than " + std::to_string(static_cast<int>(kDuelLimit)) + " s";
      return tally;
    }
    if (!world.faults().empty()) {
      tally.error = world.faults().front();
      return tally;
    }
    ++tally.duels;
    if (duel.result) ++tally.wins;
  }
  return tally;
}

}  // namespace escape
