#include "sdl/desktop_game.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "native/curl_http.h"
#include "native/sqlite_store.h"
#include "platform/date_time.h"
#include "platform/fake_services.h"
#include "platform/frame_pacer.h"
#include "platform/journal.h"
#include "platform/memory_store.h"
#include "platform/placeholder_ads.h"
#include "platform/world.h"
#include "session/answered_app.h"
#include "session/answered_http.h"
#include "session/build_version.h"
#include "session/frame_steps.h"
#include "session/line_source.h"
#include "session/recorded_start.h"
#include "session/recording_reader.h"
#include "session/recording_sink.h"
#include "session/session_clock.h"
#include "session/session_recorder.h"
#include "session/session_replay.h"
#include "session/session_seam.h"
#include "sdl/desktop_app_services.h"
#include "sdl/desktop_share_sheet.h"
#include "sdl/draw_list_renderer.h"
#include "sdl/font_finder.h"
#include "sdl/frame_presenter.h"
#include "sdl/mixer_audio.h"
#include "sdl/pointer_events.h"
#include "sdl/screen_note.h"
#include "sdl/sound_devices.h"
#include "sdl/user_folders.h"
#include "sdl/window_frame_target.h"
#include "sdl/window_lifecycle.h"
#include "sdl/window_metrics.h"

namespace escape {

namespace {

constexpr int kDefaultFrameRate = 60;
constexpr int kMaxFrameRate = 240;
constexpr float kMaxFrameStep = 0.1f;  // seconds; a longer stall (a window drag) counts as this
constexpr const char* kTitle = "夜逃げ大作戦";

const char* environment(const char* name) { return std::getenv(name); }

// Seconds on SDL's steady clock.
double seconds() { return static_cast<double>(SDL_GetTicks64()) / 1000.0; }

// Where the desktop's lines go: the world's log once there is a world, err before and after.
struct DesktopLines {
  std::ostream& err;
  World* world = nullptr;

  void warn(const std::string& line) const {
    if (world) world->log().write("warning: " + line);
    else err << "escape: warning: " << line << "\n";
  }
  void say(const std::string& line) const {
    if (world) world->log().write(line);
    else err << "escape: " << line << "\n";
  }
  Report report() const {
    return [this](const std::string& line) { warn(line); };
  }
};

// The world's lines are sent to lines for as long as this lives.
class WorldLink {
 public:
  WorldLink(DesktopLines& lines, World& world) : lines_(lines) { lines_.world = &world; }
  ~WorldLink() { lines_.world = nullptr; }
  WorldLink(const WorldLink&) = delete;
  WorldLink& operator=(const WorldLink&) = delete;

 private:
  DesktopLines& lines_;
};

// ---- SDL start: video, the window and its renderer

// SDL's video for the scope; SDL_Quit at its end.
struct SdlVideo {
  bool ok = false;
  SdlVideo() { ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0; }
  ~SdlVideo() { SDL_Quit(); }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

// A renderer for window: SDL's software renderer on the window's own surface, else whatever SDL
// offers. The game draws only the frames that change, from pictures rasterised at the size they
// are drawn, so it needs no GPU; a GPU renderer brings its driver into the process (a software
// OpenGL alone kept 67 MB resident, more than the whole game) and wakes it for every frame.
SDL_Renderer* makeRenderer(SDL_Window* window) {
  for (Uint32 flags : {Uint32(SDL_RENDERER_SOFTWARE), Uint32(SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC),
                       Uint32(0)})
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags)) return r;
  return nullptr;
}

// SDL's video with the game's window and its renderer.
struct DesktopWindow {
  SdlVideo video;
  std::unique_ptr<SDL_Window, WindowDeleter> window;
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;

  WindowMetrics metrics() const {
    WindowMetrics m;
    SDL_GetWindowSize(window.get(), &m.windowWidth, &m.windowHeight);
    SDL_GetRendererOutputSize(renderer.get(), &m.drawableWidth, &m.drawableHeight);
    return m;
  }
};

// Starts SDL's video and opens the window; null, having said why on err, when it cannot.
std::unique_ptr<DesktopWindow> openWindow(const DesktopOptions& options, std::ostream& err) {
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_APP_NAME, "escape");
  // The window's surface is plain memory shown by the window system, not a texture of an
  // OpenGL context made behind the software renderer's back.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  auto w = std::make_unique<DesktopWindow>();
  if (!w->video.ok) {
    err << "escape: SDL cannot start its video: " << SDL_GetError() << "\n";
    return nullptr;
  }
  // With no display SDL falls back to drivers that show nothing; a window nobody can see is
  // no use unless someone asked for it (SDL_VIDEODRIVER=offscreen in a test, say).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    err << "escape: no display to open a window on ($DISPLAY and $WAYLAND_DISPLAY lead nowhere; SDL could only "
           "offer its \""
        << driver << "\" video driver); escape-headless plays the game without one\n";
    return nullptr;
  }
  w->window.reset(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.windowWidth,
                                   options.windowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!w->window) {
    err << "escape: cannot open a window of " << options.windowWidth << " x " << options.windowHeight << ": "
        << SDL_GetError() << "\n";
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w->window.get(), 180, 320);
  w->renderer.reset(makeRenderer(w->window.get()));
  if (!w->renderer) {
    err << "escape: cannot make a renderer for the window: " << SDL_GetError() << "\n";
    return nullptr;
  }
  return w;
}

// ---- services

// One line on err for what the game did that a player running it from a terminal may want to
// see: log lines as they are, links, shares, notifications and the like as JSON.
// Every clip started is a line only when asked for (--verbose).
void printEntry(std::ostream& err, const JournalEntry& e, bool verbose) {
  if (e.member == "message" || e.member == "state") return;
  if (e.member == "sound" && !verbose) return;
  if (e.member == "log" && e.value.is_string()) err << e.value.get<std::string>() << "\n";
  else err << e.member << ": " << e.value.dump() << "\n";
  err.flush();
}

// The desktop's services: libcurl, SDL_mixer, the desktop app, the placeholder ads, shares to the
// clipboard and the pictures folder with a note on screen; the rest recorded in the journal,
// which is printed as it goes. The world sees the network and file loads as the session's
// snapshots of them, and a clock that starts at start and follows the world's own time; a
// replay has no network, only the recording's answers.
struct DesktopServices {
  DesktopServices(const DesktopOptions& options, const WindowMetrics& metrics, const DesktopLines& lines,
                  LocalDateTime start, bool replaying)
      : audio(options.assetsDir, lines.report(), whyNoSoundDevice(environment, machineSoundPlaces())),
        app(options.assetsDir, userCacheFolder(environment), lines.report()),
        answeredHttp(replaying ? nullptr : &http),
        answeredApp(app, replaying),
        replay(replaying),
        clock(start),
        ads(metrics.drawableWidth, metrics.drawableHeight),
        recording(journal),
        share(userPicturesFolder(environment), dateTime,
              {.clipboard = [&lines](const std::string& text) { return sdlClipboard(text, lines.report()); },
               .log = [&lines](const std::string& line) { lines.say(line); },
               .note = [this](const std::string& text) { note.show(text, seconds()); },
               .report = lines.report()}) {
    journal.setSink([&err = lines.err, verbose = options.verbose](const JournalEntry& e) { printEntry(err, e, verbose); });
    // A window plays for hours: lines and entries are printed, not kept.
    journal.setKeepEntries(false);
  }

  // The bundle for the world; the store comes once the world can report on opening it.
  Services bundle() {
    // A replay shares nothing: the recording's shares are only written in the journal.
    Services s{.journal = &journal, .http = &answeredHttp, .audio = &audio, .app = &answeredApp, .ads = &ads,
               .share = replay ? nullptr : &share, .dateTime = &clock};
    recording.fill(s);  // analytics, remote settings, notifications: the desktop has none of its own
    return s;
  }

  Journal journal;
  CurlHttpClient http;
  MixerAudio audio;
  DesktopApp app;
  AnsweredHttp answeredHttp;
  AnsweredApp answeredApp;
  const bool replay;  // the services of a replay
  SessionClock clock;
  PlaceholderAds ads;
  RecordingServices recording;
  SystemDateTime dateTime;
  ScreenNote note;
  DesktopShareSheet share;
};

// The world of the player's game or of a script: the window's size; the seed of --seed, else a
// script's 1 (as escape-headless's, so the run is the same) or one from the system.
WorldConfig worldConfig(const DesktopOptions& options, const DesktopGame& game, const WindowMetrics& metrics) {
  WorldConfig config;
  config.assetsDir = options.assetsDir;
  config.screenWidth = metrics.drawableWidth;
  config.screenHeight = metrics.drawableHeight;
  config.seed = options.seed ? *options.seed : !options.scriptPath.empty() ? 1 : std::random_device{}();
  config.settings = game.settings;
  config.settings["data_host"] = options.dataHost;
  return config;
}

GameStatesProbe statesOf(const DesktopGame& game, World& world) {
  if (!game.gameStates) return {};
  return [&game, &world] { return game.gameStates(world); };
}

// ---- store

// Opens the progress store (--save, else progress.sqlite in the player's data folder, made when
// missing) and hands it to world.
SqliteOpenResult openStore(const DesktopOptions& options, World& world, const DesktopLines& lines) {
  std::string savePath = options.savePath;
  if (savePath.empty()) {
    const std::string folder = userDataFolder(environment);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) lines.warn("cannot make the data folder " + folder + ": " + ec.message());
    savePath = folder + "/progress.sqlite";
  }
  SqliteOpenResult store = SqliteStore::open(savePath, world.log());
  world.setStore(store.store.get());
  return store;
}

// ---- drawing

// What puts the world's frames in the window: the draw list's renderer, the presenter that
// draws only the frames that change, and the assets the world lets go of.
struct DesktopScreen {
  DesktopScreen(DesktopWindow& shownIn, DesktopServices& servicesUsed, const DesktopOptions& options,
                const DesktopLines& lines)
      : window(shownIn),
        services(servicesUsed),
        drawer(shownIn.renderer.get(), options.assetsDir, findJapaneseFonts(lines.report()), lines.report()),
        target(shownIn.renderer.get(), drawer),
        presenter(target) {}

  // Lets go of the pictures and clips nobody uses when the world asks for it.
  void releaseAssets(World& world) {
    if (!world.takeAssetReleaseRequest()) return;
    drawer.releaseUnused();
    services.audio.releaseUnused();
  }
  // Shows the world's frame with the ads and the note above it, the note clear of every button;
  // true when it drew.
  bool show(World& world, const WindowMetrics& metrics) {
    const std::vector<AdOnScreen> ads = services.ads.onScreen();
    NoteOnScreen note = services.note.at(seconds());
    if (note.opacity > 0) note.box = placeNote(note.text, world.drawList().viewport, pressableBoxes(world, ads));
    return presenter.show(world.drawList(), ads, metrics.drawableWidth, metrics.drawableHeight, note);
  }

  DesktopWindow& window;
  DesktopServices& services;
  DrawListRenderer drawer;
  WindowFrameTarget target;
  FramePresenter presenter;
};

// ---- script mode

// Plays the script of --script on simulated time, each frame drawn as the window would draw it;
// the window stays alive but the player's input is not read.
int playScript(const DesktopOptions& options, const DesktopGame& game, World& world, SessionSeam& seam,
               DesktopScreen& screen, std::ostream& err) {
  if (!game.runScript) {
    err << "escape: --script is not supported by this build\n";
    return 2;
  }
  auto drawFrame = [&] {
    SDL_PumpEvents();
    const WindowMetrics metrics = screen.window.metrics();
    screen.releaseAssets(world);
    screen.presenter.show(world.drawList(), screen.services.ads.onScreen(), metrics.drawableWidth,
                          metrics.drawableHeight);
  };
  return game.runScript(world, seam, options.scriptPath, drawFrame, err);
}

// ---- the loop

// The player's game: SDL's events in, one frame of the world at the frame rate it asks for, the
// frame shown when it changed, rests while the picture stands still or the window is away.
class DesktopLoop {
 public:
  // Everything goes into world through seam; recorder (null: none) is flushed every second.
  DesktopLoop(World& world, DesktopScreen& screen, SessionSeam& seam, SessionRecorder* recorder)
      : world_(world), screen_(screen), services_(screen.services), seam_(seam), recorder_(recorder), pointer_(seam) {}

  // Plays until the player closes the window or the game quits.
  void run() {
    while (readEvents()) {
      if (lifecycle_.paused() || metrics_.drawableWidth <= 0 || metrics_.drawableHeight <= 0) {
        // Out of sight: no frames until the window comes back.
        SDL_WaitEventTimeout(nullptr, 100);
        last_ = deadline_ = SDL_GetPerformanceCounter();
        continue;
      }
      if (!frame()) return;
      pace();
    }
  }

 private:
  // Hands SDL's waiting events on; false once the player closed the window.
  bool readEvents() {
    bool running = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) running = false;
      if (e.type == SDL_WINDOWEVENT &&
          (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
        screen_.presenter.invalidate();
      if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
        screen_.drawer.dropTextures();
        screen_.presenter.invalidate();
      }
      // Anything but the mouse hovering may change the picture: frames at the display's pace.
      if (!(e.type == SDL_MOUSEMOTION && e.motion.state == 0)) pacer_.wake();
      if (auto paused = lifecycle_.onEvent(e)) {
        if (*paused) pointer_.cancel();
        seam_.setPaused(*paused);
        services_.audio.setPaused(*paused);
      }
      metrics_ = screen_.window.metrics();
      pointer_.handle(e, metrics_);
    }
    return running;
  }

  // One frame of the world at the window's size, shown; false once the game has quit.
  bool frame() {
    metrics_ = screen_.window.metrics();
    seam_.setScreenSize(metrics_.drawableWidth, metrics_.drawableHeight);
    const Uint64 now = SDL_GetPerformanceCounter();
    const float dt = steps_.next(static_cast<double>(now - last_) / static_cast<double>(frequency_), kMaxFrameStep);
    last_ = now;
    seam_.frame(dt);
    // A recording keeps what came before a crash: flushed at least once a second.
    if (recorder_ && SDL_GetTicks64() - flushedAt_ >= 1000) {
      recorder_->flush();
      flushedAt_ = SDL_GetTicks64();
    }
    if (services_.app.quitRequested()) return false;
    screen_.releaseAssets(world_);
    drew_ = screen_.show(world_, metrics_);
    if (world_.clock().frameCount - reapedAt_ >= kDefaultFrameRate) {
      services_.app.reap();
      reapedAt_ = world_.clock().frameCount;
    }
    return true;
  }

  // Waits for the next frame: a picture that has stood still rests until an event comes, or a
  // little later (frame_pacer.h); else the next frame is due one interval after the last.
  void pace() {
    if (const double rest = pacer_.next(drew_, seam_.busy()); rest > 0) {
      SDL_WaitEventTimeout(nullptr, static_cast<int>(rest));
      deadline_ = SDL_GetPerformanceCounter();
      return;
    }
    const int target = world_.clock().targetFrameRate;
    const int rate = target > 0 ? std::min(target, kMaxFrameRate) : kDefaultFrameRate;
    const Uint64 interval = frequency_ / static_cast<Uint64>(rate);
    deadline_ += interval;
    const Uint64 after = SDL_GetPerformanceCounter();
    if (after < deadline_) {
      SDL_Delay(static_cast<Uint32>((deadline_ - after) * 1000 / frequency_));
    } else if (after - deadline_ > interval) {
      deadline_ = after;  // fell behind (a slow frame): start counting again from now
    }
  }

  World& world_;
  DesktopScreen& screen_;
  DesktopServices& services_;
  SessionSeam& seam_;
  SessionRecorder* recorder_;
  PointerEvents pointer_;
  WindowLifecycle lifecycle_;
  FramePacer pacer_;
  WindowMetrics metrics_ = screen_.window.metrics();
  const Uint64 frequency_ = SDL_GetPerformanceFrequency();
  Uint64 last_ = SDL_GetPerformanceCounter();
  Uint64 deadline_ = last_;
  std::int64_t reapedAt_ = 0;
  Uint64 flushedAt_ = SDL_GetTicks64();
  FrameSteps steps_;
  bool drew_ = false;
};

// ---- replay

// Plays the recording of --replay in the window at its own pace: each recorded frame when its
// step has passed on the wall clock, drawn as the game draws it at the recording's screen size
// (scaled to the window); the player's input is not read, closing the window stops it.
class DesktopReplay {
 public:
  DesktopReplay(World& world, DesktopScreen& screen, SessionReplay& replay, const SessionHeader& header)
      : world_(world), screen_(screen), replay_(replay), width_(header.screenWidth), height_(header.screenHeight) {}

  // The exit status; what differed or was wrong goes to err.
  int run(const std::string& path, const SessionHeader& header, std::ostream& err) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    double due = 0;  // seconds after start when the next frame may run
    SessionReplay::Status status = SessionReplay::Status::Running;
    while (status == SessionReplay::Status::Running) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
          err << "escape: the replay stopped at frame " << world_.clock().frameCount
              << " (the window was closed); every checkpoint until then matched\n";
          return 0;
        }
        if (e.type == SDL_WINDOWEVENT) screen_.presenter.invalidate();
      }
      status = replay_.step();
      due += replay_.lastStep();
      screen_.releaseAssets(world_);
      screen_.presenter.show(world_.drawList(), screen_.services.ads.onScreen(), width_, height_);
      const double now = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
      if (due > now) SDL_Delay(static_cast<Uint32>((due - now) * 1000));
    }
    switch (status) {
      case SessionReplay::Status::Matched:
        if (!replay_.note().empty()) err << "escape: " << path << ": " << replay_.note() << "\n";
        return 0;
      case SessionReplay::Status::Differed:
        err << replay_.message();
        if (header.build != buildVersion())
          err << " (recorded by build " << header.build << ", replayed by build " << buildVersion() << ")";
        err << "\n";
        return 1;
      default:
        err << "escape: " << path << ": " << replay_.message() << "\n";
        return 2;
    }
  }

  // The recording changed the screen's size: the picture is drawn at the new one.
  void resize(int width, int height) {
    width_ = width;
    height_ = height;
    SDL_RenderSetLogicalSize(screen_.window.renderer.get(), width, height);
    screen_.presenter.invalidate();
  }

 private:
  World& world_;
  DesktopScreen& screen_;
  SessionReplay& replay_;
  int width_, height_;
};

int replayDesktop(const DesktopOptions& options, const DesktopGame& game, std::ostream& err) {
  const std::string& path = options.replayPath;
  FileLines whole(path);
  if (!whole.open()) {
    err << "escape: " << whole.failure() << "\n";
    return 2;
  }
  FileLines lines(path);
  RecordingReader reader(lines);
  SessionHeader header;
  if (std::string e = readCheckedHeader(whole, reader, header); !e.empty()) {
    err << "escape: " << path << ": " << e << "\n";
    return 2;
  }
  DesktopLines out{err};
  std::unique_ptr<DesktopWindow> window = openWindow(options, err);
  if (!window) return 1;
  WindowMetrics metrics = window->metrics();
  metrics.drawableWidth = header.screenWidth;
  metrics.drawableHeight = header.screenHeight;
  DesktopServices services(options, metrics, out, header.clock, true);
  MemoryStore store(header.store);
  const WorldConfig config = recordedWorldConfig(header, game.settings, options.assetsDir);
  try {
    World world(config, services.bundle());
    WorldLink link(out, world);
    world.log().setKeepLines(false);
    services.clock.follow(&world.clock());
    world.setStore(&store);
    if (game.registerComponents) game.registerComponents(world.registry());
    if (!world.loadScene(game.scene)) {
      err << "escape: the scene cannot be loaded: " << (world.faults().empty() ? game.scene : world.faults().back())
          << "\n";
      return 1;
    }
    SDL_RenderSetLogicalSize(window->renderer.get(), header.screenWidth, header.screenHeight);
    DesktopScreen screen(*window, services, options, out);
    SessionSeam seam(world, services.ads, &services.answeredApp);
    SessionReplay replay(reader, world, seam, services.answeredHttp, services.answeredApp, statesOf(game, world));
    DesktopReplay player(world, screen, replay, header);
    seam.setOnResize([&](int w, int h) {
      services.ads.setScreenSize(w, h);
      player.resize(w, h);
    });
    return player.run(path, header, err);
  } catch (const std::exception& e) {
    err << "escape: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace

int runDesktop(const DesktopOptions& options, const DesktopGame& game, std::ostream& err) {
  if (!options.replayPath.empty()) return replayDesktop(options, game, err);
  std::unique_ptr<FileSink> recording;
  if (!options.recordPath.empty()) {
    recording = std::make_unique<FileSink>(options.recordPath);
    if (!recording->ok()) {
      err << "escape: " << recording->error() << "\n";
      return 2;
    }
  }
  DesktopLines lines{err};
  std::unique_ptr<DesktopWindow> window = openWindow(options, err);
  if (!window) return 1;
  const LocalDateTime start = SystemDateTime().now();
  DesktopServices services(options, window->metrics(), lines, start, false);
  try {
    World world(worldConfig(options, game, window->metrics()), services.bundle());
    WorldLink link(lines, world);
    services.clock.follow(&world.clock());
    // A player's game plays for hours: its lines are not kept. A script's checks read them.
    world.log().setKeepLines(!options.scriptPath.empty());
    SqliteOpenResult store = openStore(options, world, lines);
    if (game.registerComponents) game.registerComponents(world.registry());
    SessionSeam seam(world, services.ads, &services.answeredApp);
    seam.setOnResize([&](int w, int h) { services.ads.setScreenSize(w, h); });
    std::unique_ptr<SessionRecorder> recorder;
    if (recording) {
      recorder = std::make_unique<SessionRecorder>(*recording, sessionHeader(world, "desktop", start),
                                                   statesOf(game, world));
      services.answeredHttp.setListener(recorder.get());
      services.answeredApp.setListener(recorder.get());
      seam.setRecorder(recorder.get());
    }
    if (!world.loadScene(game.scene)) {
      err << "escape: the scene cannot be loaded: " << (world.faults().empty() ? game.scene : world.faults().back())
          << "\n";
      return 1;
    }
    DesktopScreen screen(*window, services, options, lines);
    int status = 0;
    if (!options.scriptPath.empty()) status = playScript(options, game, world, seam, screen, err);
    else DesktopLoop(world, screen, seam, recorder.get()).run();
    if (recorder) {
      recorder->finish(world);
      if (!recording->ok()) err << "escape: " << recording->error() << "\n";
    }
    return status;
  } catch (const std::exception& e) {
    err << "escape: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace escape
