/*
 * Runs one headless session, either a script played against live services or the replay of a
 * recording, and turns the result into an exit status. Both paths go in the same order: transcript
 * and journal, recorded device, services, then a world whose clock drives the session clock,
 * component types, the scene, and a seam through which the session is stepped. The services are
 * handed over as pointers to locals declared before the world, so they are still there when it is
 * destroyed. Problems met before the world exists return 2; a scene that does not load or an
 * exception after that returns 1.
 */
#include "headless/headless_app.h"

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>

#include "headless/transcript.h"
#include "native/curl_http.h"
#include "native/sqlite_store.h"
#include "platform/date_time.h"
#include "platform/recorded_device.h"
#include "platform/world.h"
#include "session/answered_app.h"
#include "session/answered_http.h"
#include "session/build_version.h"
#include "session/line_source.h"
#include "session/recorded_start.h"
#include "session/recording_reader.h"
#include "session/recording_sink.h"
#include "session/session_clock.h"
#include "session/session_recorder.h"
#include "session/session_replay.h"
#include "session/session_seam.h"

namespace escape {

namespace {

// The transcript of --transcript (null without it), its writer fed by journal.
std::unique_ptr<TranscriptWriter> openTranscript(const Options& options, Journal& journal) {
  // Without a path the journal gets no sink here, and callers just hold a null pointer that they
  // never have to look at.
  if (options.transcriptPath.empty()) return nullptr;
  auto transcript = std::make_unique<TranscriptWriter>(options.transcriptPath);
  // The sink keeps a bare pointer to the writer, so the writer must outlive the journal's last
  // entry. Both callers declare the transcript before the journal, which destroys the journal
  // first.
  journal.setSink([t = transcript.get()](const JournalEntry& e) { t->write(e.frame, e.t, e.member, e.value); });
  return transcript;
}

// The returned function refers to game and world instead of copying them, so it must not be called
// once either is gone. An empty function tells the receiver that the game reports no states.
GameStatesProbe statesOf(const HeadlessGame& game, World& world) {
  if (!game.gameStates) return {};
  return [&game, &world] { return game.gameStates(world); };
}

// Takes screen size, clock, starting progress and world configuration from the recording's header,
// so --screen, --seed, --save and --data-host are not consulted here; the assets folder still
// comes from the options.
int replay(const Options& options, const HeadlessGame& game, std::ostream& err) {
  const std::string& path = options.replayPath;
  FileLines whole(path);
  if (!whole.open()) {
    err << "escape-headless: " << whole.failure() << "\n";
    return 2;
  }
  // A second, separate pass over the same path: whole goes to the header check alone, while reader
  // stays on lines and goes on to feed the replay frame by frame.
  FileLines lines(path);
  RecordingReader reader(lines);
  SessionHeader header;
  if (std::string e = readCheckedHeader(whole, reader, header); !e.empty()) {
    err << "escape-headless: " << path << ": " << e << "\n";
    return 2;
  }

  std::unique_ptr<TranscriptWriter> transcript;
  Journal journal;
  std::unique_ptr<RecordedDevice> device;
  try {
    transcript = openTranscript(options, journal);
    device = std::make_unique<RecordedDevice>(journal, options.assetsDir, header.screenWidth, header.screenHeight);
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return 2;
  }
  // Tests shotsGiven and not the folder's name, because --shots has a default folder and a replay
  // takes pictures only when asked to.
  if (options.shotsGiven) {
    std::error_code ec;
    std::filesystem::create_directories(options.shotsDir, ec);
  }
  // No HTTP client stands behind this one, unlike the curl client of a scripted run: answers come
  // out of the recording, which is why a replay needs no data server.
  AnsweredHttp http(nullptr);
  AnsweredApp app(device->app(), true);
  SessionClock clock(header.clock);
  // Progress starts from the record in the header and is kept in memory, so a replay leaves the
  // player's SQLite file alone.
  MemoryStore store(header.store);
  Services services{.store = &store, .http = &http, .app = &app, .dateTime = &clock};
  device->fill(services);

  const WorldConfig config = recordedWorldConfig(header, game.settings, options.assetsDir);

  try {
    World world(config, services);
    // The world needs the services to be built and the clock needs the world's clock to advance,
    // so the clock is made first with its start time and attached here, before the scene loads.
    clock.follow(&world.clock());
    if (game.registerComponents) game.registerComponents(world.registry());
    std::unique_ptr<Screenshotter> shots;
    if (options.shotsGiven && game.makeScreenshotter) shots = game.makeScreenshotter();
    if (!world.loadScene("scene")) {
      err << "escape-headless: the scene cannot be loaded: " << world.faults().back() << "\n";
      return 1;
    }
    SessionSeam seam(world, device->ads(), &app);
    seam.setOnResize([&](int w, int h) { device->ads().setScreenSize(w, h); });
    SessionReplay play(reader, world, seam, http, app, statesOf(game, world));
    // Empty until the first picture, so the first checkpoint seen is pictured whatever its draw
    // hash is.
    std::optional<std::uint64_t> shown;  // the draw list of the last screenshot
    while (play.step() == SessionReplay::Status::Running) {
      const auto& check = play.checkedNow();
      // Draw hashes 5, 5, 9 at three checkpoints give pictures at the first and third. Without a
      // renderer the loop still steps through the whole recording, since the checks are the
      // purpose and the pictures an extra.
      if (!shots || !check || (shown && *shown == check->draw)) continue;
      shown = check->draw;
      char name[48];
      // Six digits with leading zeros keep the files in frame order when sorted by name: frame 60
      // becomes /frame-000060.png. A longer number just widens the name, and even a full 64-bit
      // value fits the buffer.
      std::snprintf(name, sizeof name, "/frame-%06lld.png", static_cast<long long>(check->frame));
      const std::string file = options.shotsDir + name;
      // A picture that cannot be saved is reported without changing the exit status. Since shown
      // is already updated, the same draw list is not tried again at the next checkpoint.
      if (std::string e = shots->save(world, file); !e.empty()) err << "escape-headless: " << e << "\n";
    }
    switch (play.status()) {
      case SessionReplay::Status::Matched:
        if (!play.note().empty()) err << "escape-headless: " << path << ": " << play.note() << "\n";
        return 0;
      case SessionReplay::Status::Differed:
        err << play.message();
        // Builds are named only when they differ, as a changed build may account for the
        // difference.
        if (header.build != buildVersion())
          err << " (recorded by build " << header.build << ", replayed by build " << buildVersion() << ")";
        err << "\n";
        return 1;
      default:
        err << "escape-headless: " << path << ": " << play.message() << "\n";
        return 2;
    }
  } catch (const std::exception& e) {
    err << "escape-headless: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace

int runHeadless(const Options& options, const std::string& scriptText, const HeadlessGame& game, std::ostream& err) {
  // A replay ignores scriptText. Otherwise the script is parsed in full before the transcript,
  // recording or folder is created, so a script with a syntax error leaves no output behind.
  if (!options.replayPath.empty()) return replay(options, game, err);
  auto parsed = parseScript(scriptText);
  if (auto* e = std::get_if<ScriptError>(&parsed)) {
    err << e->message << "\n";
    return 2;
  }
  const auto& script = std::get<std::vector<Command>>(parsed);

  std::unique_ptr<TranscriptWriter> transcript;
  Journal journal;
  std::unique_ptr<FileSink> recording;
  try {
    transcript = openTranscript(options, journal);
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return 2;
  }
  if (!options.recordPath.empty()) {
    recording = std::make_unique<FileSink>(options.recordPath);
    if (!recording->ok()) {
      err << "escape-headless: " << recording->error() << "\n";
      return 2;
    }
  }
  // The screenshots' folder is made only for a script that takes one.
  const bool takesShots = std::any_of(script.begin(), script.end(), [](const Command& c) { return c.op == Command::Op::Screenshot; });
  if (takesShots && !options.shotsDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.shotsDir, ec);
  }

  std::unique_ptr<RecordedDevice> device;
  try {
    device = std::make_unique<RecordedDevice>(journal, options.assetsDir, options.screenWidth, options.screenHeight);
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return 2;
  }
  CurlHttpClient curl;
  AnsweredHttp http(&curl);
  AnsweredApp app(device->app(), false);
  // Read once and used twice, for the session clock and for the recording's header, so that a
  // replay starts from the same moment as this run.
  const LocalDateTime start = SystemDateTime().now();
  SessionClock clock(start);

  Services services{.http = &http, .app = &app, .dateTime = &clock};  // the store follows the world
  device->fill(services);

  WorldConfig config;
  config.assetsDir = options.assetsDir;
  config.screenWidth = options.screenWidth;
  config.screenHeight = options.screenHeight;
  config.seed = options.seed;
  config.settings = game.settings;
  // Set after the game's own settings are copied in, so the host from the options replaces any
  // data_host among them.
  config.settings["data_host"] = options.dataHost;

  try {
    World world(config, services);
    clock.follow(&world.clock());
    std::string savePath = options.savePath.empty() ? device->folder().file("progress.sqlite") : options.savePath;
    // Opened only now because it reports to the world's log, and handed to the world before the
    // scene loads. Without --save the file lies in the device's own folder.
    SqliteOpenResult store = SqliteStore::open(savePath, world.log());
    world.setStore(store.store.get());
    if (game.registerComponents) game.registerComponents(world.registry());
    std::unique_ptr<GameProbe> probe = game.makeProbe ? game.makeProbe(world) : nullptr;
    std::unique_ptr<Screenshotter> shots = game.makeScreenshotter ? game.makeScreenshotter() : nullptr;

    SessionSeam seam(world, device->ads(), &app);
    seam.setOnResize([&](int w, int h) { device->ads().setScreenSize(w, h); });
    std::unique_ptr<SessionRecorder> recorder;
    if (recording) {
      // Made once the store is in place, so the header can hold the progress at the start, and
      // before loadScene, so that answers arriving while the scene loads reach the listeners too.
      recorder = std::make_unique<SessionRecorder>(*recording, sessionHeader(world, "headless", start),
                                                   statesOf(game, world));
      http.setListener(recorder.get());
      app.setListener(recorder.get());
      seam.setRecorder(recorder.get());
    }
    ScriptRunner runner(world, probe.get(), shots.get(), options.shotsDir, &seam);
    if (!world.loadScene("scene")) {
      err << "escape-headless: the scene cannot be loaded: " << world.faults().back() << "\n";
      return 1;
    }
    RunOutcome outcome = runner.run(script);
    if (recorder) {
      // The sink is asked for errors after finish, which catches a write that failed at any point
      // up to the end. Such a failure is printed, but the status stays that of the script.
      recorder->finish(world);
      if (!recording->ok()) err << "escape-headless: " << recording->error() << "\n";
    }
    if (outcome.status != 0) err << outcome.message << "\n";
    return outcome.status;
  } catch (const std::exception& e) {
    err << "escape-headless: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace escape
