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

// SDL's video for the scope; SDL_Quit at its end.
struct SdlVideo {
  bool ok = false;
  SdlVideo() { ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0; }
  ~SdlVideo() { SDL_Quit(); }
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

WindowMetrics metricsOf(SDL_Window* window, SDL_Renderer* renderer) {
  WindowMetrics m;
  SDL_GetWindowSize(window, &m.windowWidth, &m.windowHeight);
  SDL_GetRendererOutputSize(renderer, &m.drawableWidth, &m.drawableHeight);
  return m;
}

// One line on err for what the game did that a player running it from a terminal may want to
// see: log lines as they are, links, shares, notifications and the like as JSON.
void printEntry(std::ostream& err, const JournalEntry& e) {
  if (e.member == "message" || e.member == "state") return;
  if (e.member == "log" && e.value.is_string()) err << e.value.get<std::string>() << "\n";
  else err << e.member << ": " << e.value.dump() << "\n";
  err.flush();
}

}  // namespace

int runDesktop(const DesktopOptions& options, const DesktopGame& game, std::ostream& err) {
  World* world = nullptr;  // where reports go once the world exists
  Report report = [&](const std::string& line) {
    if (world) world->log().write("warning: " + line);
    else err << "escape: warning: " << line << "\n";
  };

  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_APP_NAME, "escape");
  // The window's surface is plain memory shown by the window system, not a texture of an
  // OpenGL context made behind the software renderer's back.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SdlVideo video;
  if (!video.ok) {
    err << "escape: SDL cannot start its video: " << SDL_GetError() << "\n";
    return 1;
  }
  // With no display SDL falls back to drivers that show nothing; a window nobody can see is
  // no use unless someone asked for it (SDL_VIDEODRIVER=offscreen in a test, say).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    err << "escape: no display to open a window on ($DISPLAY and $WAYLAND_DISPLAY lead nowhere; SDL could only "
           "offer its \""
        << driver << "\" video driver); escape-headless plays the game without one\n";
    return 1;
  }
  std::unique_ptr<SDL_Window, WindowDeleter> window(SDL_CreateWindow(
      kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.windowWidth, options.windowHeight,
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!window) {
    err << "escape: cannot open a window of " << options.windowWidth << " x " << options.windowHeight << ": "
        << SDL_GetError() << "\n";
    return 1;
  }
  SDL_SetWindowMinimumSize(window.get(), 180, 320);
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer(makeRenderer(window.get()));
  if (!renderer) {
    err << "escape: cannot make a renderer for the window: " << SDL_GetError() << "\n";
    return 1;
  }
  WindowMetrics metrics = metricsOf(window.get(), renderer.get());

  Journal journal;
  journal.setSink([&](const JournalEntry& e) { printEntry(err, e); });
  // A window plays for hours: lines and entries are printed, not kept.
  journal.setKeepEntries(false);
  CurlHttpClient http;
  MixerAudio audio(options.assetsDir, report);
  DesktopApp app(options.assetsDir, userCacheFolder(environment), report);
  PlaceholderAds ads(metrics.drawableWidth, metrics.drawableHeight);
  RecordingServices recording(journal);
  SystemDateTime dateTime;
  ScreenNote note;
  DesktopShareSheet share(userPicturesFolder(environment), dateTime,
                          {.clipboard = [&](const std::string& text) { return sdlClipboard(text, report); },
                           .log =
                               [&](const std::string& line) {
                                 if (world) world->log().write(line);
                                 else err << "escape: " << line << "\n";
                               },
                           .note = [&](const std::string& text) { note.show(text, seconds()); },
                           .report = report});

  Services services;
  services.journal = &journal;
  services.http = &http;
  services.audio = &audio;
  services.app = &app;
  services.ads = &ads;
  recording.fill(services);
  services.share = &share;
  services.dateTime = &dateTime;

  WorldConfig config;
  config.assetsDir = options.assetsDir;
  config.screenWidth = metrics.drawableWidth;
  config.screenHeight = metrics.drawableHeight;
  config.seed = std::random_device{}();
  config.settings = game.settings;
  config.settings["data_host"] = options.dataHost;

  try {
    World w(config, services);
    // A player's game plays for hours: its lines are not kept. A script's checks read them.
    w.log().setKeepLines(!options.scriptPath.empty());
    world = &w;
    std::string savePath = options.savePath;
    if (savePath.empty()) {
      const std::string folder = userDataFolder(environment);
      std::error_code ec;
      std::filesystem::create_directories(folder, ec);
      if (ec) report("cannot make the data folder " + folder + ": " + ec.message());
      savePath = folder + "/progress.sqlite";
    }
    SqliteOpenResult store = SqliteStore::open(savePath, w.log());
    w.setStore(store.store.get());
    if (game.registerComponents) game.registerComponents(w.registry());
    if (!w.loadScene(game.scene)) {
      err << "escape: the scene cannot be loaded: " << (w.faults().empty() ? game.scene : w.faults().back()) << "\n";
      return 1;
    }

    DrawListRenderer drawer(renderer.get(), options.assetsDir, findJapaneseFonts(report), report);
    WindowFrameTarget target(renderer.get(), drawer);
    FramePresenter presenter(target);
    AdTouchRouter router(ads);
    PointerEvents pointer(router);
    WindowLifecycle lifecycle;
    FramePacer pacer;

    if (!options.scriptPath.empty()) {
      if (!game.runScript) {
        err << "escape: --script is not supported by this build\n";
        return 2;
      }
      // Frames on simulated time, each drawn as the window would draw it; the window stays
      // alive but the player's input is not read.
      auto drawFrame = [&] {
        SDL_PumpEvents();
        metrics = metricsOf(window.get(), renderer.get());
        if (w.takeAssetReleaseRequest()) {
          drawer.releaseUnused();
          audio.releaseUnused();
        }
        presenter.show(w.drawList(), ads.onScreen(), metrics.drawableWidth, metrics.drawableHeight);
      };
      const int status = game.runScript(w, options.scriptPath, drawFrame, err);
      world = nullptr;
      return status;
    }

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    Uint64 deadline = last;
    std::int64_t reapedAt = 0;
    bool running = true;
    while (running) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) running = false;
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
          presenter.invalidate();
        if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
          drawer.dropTextures();
          presenter.invalidate();
        }
        // Anything but the mouse hovering may change the picture: frames at the display's pace.
        if (!(e.type == SDL_MOUSEMOTION && e.motion.state == 0)) pacer.wake();
        if (auto paused = lifecycle.onEvent(e)) {
          if (*paused) pointer.cancel();
          w.setPaused(*paused);
          audio.setPaused(*paused);
        }
        metrics = metricsOf(window.get(), renderer.get());
        pointer.handle(e, metrics);
      }
      if (!running) break;
      if (lifecycle.paused() || metrics.drawableWidth <= 0 || metrics.drawableHeight <= 0) {
        // Out of sight: no frames until the window comes back.
        SDL_WaitEventTimeout(nullptr, 100);
        last = deadline = SDL_GetPerformanceCounter();
        continue;
      }

      metrics = metricsOf(window.get(), renderer.get());
      if (metrics.drawableWidth != w.screenWidth() || metrics.drawableHeight != w.screenHeight()) {
        w.setScreenSize(metrics.drawableWidth, metrics.drawableHeight);
        ads.setScreenSize(metrics.drawableWidth, metrics.drawableHeight);
      }
      const Uint64 now = SDL_GetPerformanceCounter();
      const float dt = std::clamp(static_cast<float>(now - last) / static_cast<float>(frequency), 0.0f, kMaxFrameStep);
      last = now;
      w.touches().setFrameTouches(router.nextFrame());
      w.frame(dt);
      if (app.quitRequested()) break;
      if (w.takeAssetReleaseRequest()) {
        drawer.releaseUnused();
        audio.releaseUnused();
      }
      const bool drew = presenter.show(w.drawList(), ads.onScreen(), metrics.drawableWidth, metrics.drawableHeight,
                                       note.at(seconds()));
      if (w.clock().frameCount - reapedAt >= kDefaultFrameRate) {
        app.reap();
        reapedAt = w.clock().frameCount;
      }
      // A picture that has stood still rests: the next frame when an event comes, or a little
      // later (frame_pacer.h).
      if (const double rest = pacer.next(drew, router.busy()); rest > 0) {
        SDL_WaitEventTimeout(nullptr, static_cast<int>(rest));
        deadline = SDL_GetPerformanceCounter();
        continue;
      }

      const int rate = w.clock().targetFrameRate > 0 ? std::min(w.clock().targetFrameRate, kMaxFrameRate)
                                                     : kDefaultFrameRate;
      const Uint64 interval = frequency / static_cast<Uint64>(rate);
      deadline += interval;
      const Uint64 after = SDL_GetPerformanceCounter();
      if (after < deadline) {
        SDL_Delay(static_cast<Uint32>((deadline - after) * 1000 / frequency));
      } else if (after - deadline > interval) {
        deadline = after;  // fell behind (a slow frame): start counting again from now
      }
    }
    world = nullptr;
    return 0;
  } catch (const std::exception& e) {
    world = nullptr;
    err << "escape: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace escape
