#include "headless/headless_app.h"

#include <filesystem>
#include <memory>
#include <ostream>

#include "headless/transcript.h"
#include "native/curl_http.h"
#include "native/sqlite_store.h"
#include "platform/date_time.h"
#include "platform/recorded_device.h"
#include "platform/world.h"

namespace escape {

int runHeadless(const Options& options, const std::string& scriptText, const HeadlessGame& game, std::ostream& err) {
  auto parsed = parseScript(scriptText);
  if (auto* e = std::get_if<ScriptError>(&parsed)) {
    err << e->message << "\n";
    return 2;
  }
  const auto& script = std::get<std::vector<Command>>(parsed);

  std::unique_ptr<TranscriptWriter> transcript;
  try {
    if (!options.transcriptPath.empty()) transcript = std::make_unique<TranscriptWriter>(options.transcriptPath);
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return 2;
  }
  if (!options.shotsDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.shotsDir, ec);
  }

  Journal journal;
  if (transcript)
    journal.setSink([&](const JournalEntry& e) {
      transcript->write(e.frame, e.t, e.member, e.value);
    });
  std::unique_ptr<RecordedDevice> device;
  try {
    device = std::make_unique<RecordedDevice>(journal, options.assetsDir, options.screenWidth, options.screenHeight);
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return 2;
  }
  CurlHttpClient http;
  SystemDateTime clock;

  Services services{.http = &http, .dateTime = &clock};  // the store follows the world
  device->fill(services);

  WorldConfig config;
  config.assetsDir = options.assetsDir;
  config.screenWidth = options.screenWidth;
  config.screenHeight = options.screenHeight;
  config.seed = options.seed;
  config.settings = game.settings;
  config.settings["data_host"] = options.dataHost;

  try {
    World world(config, services);
    std::string savePath = options.savePath.empty() ? device->folder().file("progress.sqlite") : options.savePath;
    SqliteOpenResult store = SqliteStore::open(savePath, world.log());
    world.setStore(store.store.get());
    if (game.registerComponents) game.registerComponents(world.registry());
    std::unique_ptr<GameProbe> probe = game.makeProbe ? game.makeProbe(world) : nullptr;
    std::unique_ptr<Screenshotter> shots = game.makeScreenshotter ? game.makeScreenshotter() : nullptr;

    ScriptRunner runner(world, probe.get(), shots.get(), options.shotsDir);
    if (!world.loadScene("scene")) {
      err << "escape-headless: the scene cannot be loaded: " << world.faults().back() << "\n";
      return 1;
    }
    RunOutcome outcome = runner.run(script);
    if (outcome.status != 0) err << outcome.message << "\n";
    return outcome.status;
  } catch (const std::exception& e) {
    err << "escape-headless: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace escape
