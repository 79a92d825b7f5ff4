#include "sdl/desktop_game.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "native/curl_http.h"
#include "native/sqlite_store.h"
#include "platform/ad_touch_router.h"
#include "platform/date_time.h"
#include "platform/fake_services.h"
#include "platform/frame_pacer.h"
#include "platform/journal.h"
#include "platform/placeholder_ads.h"
#include "platform/world.h"
#include "sdl/desktop_app_services.h"
#include "sdl/desktop_share_sheet.h"
#include "sdl/draw_list_renderer.h"
#include "sdl/font_finder.h"
#include "sdl/frame_presenter.h"
#include "sdl/mixer_audio.h"
#include "sdl/pointer_events.h"
#include "sdl/screen_note.h"
#include "sdl/user_folders.h"
#include "sdl/window_frame_target.h"
#include "sdl/window_lifecycle.h"
#include "sdl/window_metrics.h"

namespace escape {

namespace {

constexpr int kDefaultFrameRate = 60;
constexpr int kMaxFrameRate = 240;
constexpr float kMaxFrameStep = 0.1f;  // seconds; a longer stall (a window drag) counts as this
constexpr const char* kTitle = "夜逃げ脱出";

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
void printEntry(std::ostream& err, const JournalEntry& e) {
  if (e.member == "message" || e.member == "state") return;
  if (e.member == "log" && e.value.is_string()) err << e.value.get<std::string>() << "\n";
  else err << e.member << ": " << e.value.dump() << "\n";
  err.flush();
}

// The desktop's services: libcurl, SDL_mixer, the desktop app, the placeholder ads, shares to the
// clipboard and the pictures folder with a note on screen; the rest recorded in the journal,
// which is printed as it goes.
struct DesktopServices {
  DesktopServices(const DesktopOptions& options, const WindowMetrics& metrics, const DesktopLines& lines)
      : audio(options.assetsDir, lines.report()),
        app(options.assetsDir, userCacheFolder(environment), lines.report()),
        ads(metrics.drawableWidth, metrics.drawableHeight),
        recording(journal),
        share(userPicturesFolder(environment), dateTime,
              {.clipboard = [&lines](const std::string& text) { return sdlClipboard(text, lines.report()); },
               .log = [&lines](const std::string& line) { lines.say(line); },
               .note = [this](const std::string& text) { note.show(text, seconds()); },
               .report = lines.report()}) {
    journal.setSink([&err = lines.err](const JournalEntry& e) { printEntry(err, e); });
    // A window plays for hours: lines and entries are printed, not kept.
    journal.setKeepEntries(false);
  }

  // The bundle for the world; the store comes once the world can report on opening it.
  Services bundle() {
    Services s;
    s.journal = &journal;
    s.http = &http;
    s.audio = &audio;
    s.app = &app;
    s.ads = &ads;
    recording.fill(s);
    s.share = &share;
    s.dateTime = &dateTime;
    return s;
  }

  Journal journal;
  CurlHttpClient http;
  MixerAudio audio;
  DesktopApp app;
  PlaceholderAds ads;
  RecordingServices recording;
  SystemDateTime dateTime;
  ScreenNote note;
  DesktopShareSheet share;
};

WorldConfig worldConfig(const DesktopOptions& options, const DesktopGame& game, const WindowMetrics& metrics) {
  WorldConfig config;
  config.assetsDir = options.assetsDir;
  config.screenWidth = metrics.drawableWidth;
  config.screenHeight = metrics.drawableHeight;
  config.seed = std::random_device{}();
  config.settings = game.settings;
  config.settings["data_host"] = options.dataHost;
  return config;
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
  // Shows the world's frame with the ads and the note above it; true when it drew.
  bool show(World& world, const WindowMetrics& metrics) {
    return presenter.show(world.drawList(), services.ads.onScreen(), metrics.drawableWidth, metrics.drawableHeight,
                          services.note.at(seconds()));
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
int playScript(const DesktopOptions& options, const DesktopGame& game, World& world, DesktopScreen& screen,
               std::ostream& err) {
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
  return game.runScript(world, options.scriptPath, drawFrame, err);
}

// ---- the loop

// The player's game: SDL's events in, one frame of the world at the frame rate it asks for, the
// frame shown when it changed, rests while the picture stands still or the window is away.
class DesktopLoop {
 public:
  DesktopLoop(World& world, DesktopScreen& screen)
      : world_(world), screen_(screen), services_(screen.services), router_(services_.ads), pointer_(router_) {}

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
        world_.setPaused(*paused);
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
    if (metrics_.drawableWidth != world_.screenWidth() || metrics_.drawableHeight != world_.screenHeight()) {
      world_.setScreenSize(metrics_.drawableWidth, metrics_.drawableHeight);
      services_.ads.setScreenSize(metrics_.drawableWidth, metrics_.drawableHeight);
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    const float dt =
        std::clamp(static_cast<float>(now - last_) / static_cast<float>(frequency_), 0.0f, kMaxFrameStep);
    last_ = now;
    world_.touches().setFrameTouches(router_.nextFrame());
    world_.frame(dt);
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
    if (const double rest = pacer_.next(drew_, router_.busy()); rest > 0) {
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
  AdTouchRouter router_;
  PointerEvents pointer_;
  WindowLifecycle lifecycle_;
  FramePacer pacer_;
  WindowMetrics metrics_ = screen_.window.metrics();
  const Uint64 frequency_ = SDL_GetPerformanceFrequency();
  Uint64 last_ = SDL_GetPerformanceCounter();
  Uint64 deadline_ = last_;
  std::int64_t reapedAt_ = 0;
  bool drew_ = false;
};

}  // namespace

int runDesktop(const DesktopOptions& options, const DesktopGame& game, std::ostream& err) {
  DesktopLines lines{err};
  std::unique_ptr<DesktopWindow> window = openWindow(options, err);
  if (!window) return 1;
  DesktopServices services(options, window->metrics(), lines);
  try {
    World world(worldConfig(options, game, window->metrics()), services.bundle());
    WorldLink link(lines, world);
    // A player's game plays for hours: its lines are not kept. A script's checks read them.
    world.log().setKeepLines(!options.scriptPath.empty());
    SqliteOpenResult store = openStore(options, world, lines);
    if (game.registerComponents) game.registerComponents(world.registry());
    if (!world.loadScene(game.scene)) {
      err << "escape: the scene cannot be loaded: " << (world.faults().empty() ? game.scene : world.faults().back())
          << "\n";
      return 1;
    }
    DesktopScreen screen(*window, services, options, lines);
    if (!options.scriptPath.empty()) return playScript(options, game, world, screen, err);
    DesktopLoop(world, screen).run();
    return 0;
  } catch (const std::exception& e) {
    err << "escape: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace escape
