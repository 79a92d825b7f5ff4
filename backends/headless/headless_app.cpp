#include "headless/headless_app.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <unistd.h>

#include "headless/transcript.h"
#include "native/curl_http.h"
#include "native/sqlite_store.h"
#include "platform/fake_services.h"
#include "platform/placeholder_ads.h"
#include "platform/date_time.h"
#include "platform/world.h"

namespace escape {

namespace {

// A folder for this run's temporary files, removed when the run ends.
class TempFolder {
 public:
  TempFolder() {
    std::string base = (std::filesystem::temp_directory_path() / "escape-headless-XXXXXX").string();
    if (mkdtemp(base.data())) path_ = base;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

int runHeadless(const Options& options, const std::string& scriptText, const HeadlessGame& game, std::ostream& err) {
  auto parsed = parseScript(scriptText);
  if (auto* e = std::get_if<ScriptError>(&parsed)) {
    err << e->message << "\n";
    return 2;
  }
  const auto& script = std::get<std::vector<Command>>(parsed);

  TempFolder temp;
  if (temp.path().empty()) {
    err << "cannot make a temporary folder\n";
    return 2;
  }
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
  CurlHttpClient http;
  RecordingAudio audio;
  std::string cache = temp.path() + "/cache";
  std::filesystem::create_directories(cache);
  FakeApp app(journal, options.assetsDir, cache);
  PlaceholderAds ads(options.screenWidth, options.screenHeight);
  RecordingServices recording(journal);
  SystemDateTime clock;

  Services services;
  services.journal = &journal;
  services.http = &http;
  services.audio = &audio;
  services.app = &app;
  services.ads = &ads;
  recording.fill(services);
  services.dateTime = &clock;

  WorldConfig config;
  config.assetsDir = options.assetsDir;
  config.screenWidth = options.screenWidth;
  config.screenHeight = options.screenHeight;
  config.seed = options.seed;
  config.settings = game.settings;
  config.settings["data_host"] = options.dataHost;

  try {
    World world(config, services);
    std::string savePath = options.savePath.empty() ? temp.path() + "/progress.sqlite" : options.savePath;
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
