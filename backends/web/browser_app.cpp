#include "web/browser_app.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/date_time.h"
#include "platform/fake_services.h"
#include "platform/frame_pacer.h"
#include "platform/placeholder_ads.h"
#include "platform/world.h"
#include "web/ad_overlay.h"
#include "web/browser_app_services.h"
#include "web/browser_audio.h"
#include "web/browser_bridge.h"
#include "web/browser_canvas.h"
#include "web/browser_http.h"
#include "web/browser_share_sheet.h"
#include "web/browser_storage.h"
#include "web/console_analytics.h"
#include "web/kept_notifications.h"
#include "web/record_store.h"
#include "web/screen_layout.h"
#include "web/touch_router.h"

namespace escape {

namespace {

// The longest step one frame may take, seconds: a tab that was hidden or a stalled frame must
// not throw the game's timers forward.
constexpr double kMaxStep = 0.1;
// The localStorage key of the progress record.
constexpr const char* kProgressKey = "escape.progress";

std::string taken(char* s) {
  std::string out = s ? s : "";
  std::free(s);
  return out;
}

// One line on the browser's console; errors as errors.
void consoleLine(const std::string& line) {
  const bool error = line.rfind("error:", 0) == 0;
  emscripten_log(error ? EM_LOG_ERROR : EM_LOG_CONSOLE, "%s", line.c_str());
}

ScreenLayout pageLayout() {
  float m[3] = {1, 1, 1};
  escape_web_page_metrics(m);
  return fitScreen(m[0], m[1], m[2]);
}

}  // namespace

class WebApp {
 public:
  explicit WebApp(const WebGame& game)
      : layout_(pageLayout()),
        audio_("assets"),
        app_(journal_),
        ads_(layout_.gameWidth(), layout_.gameHeight()),
        analytics_(journal_, consoleLine),
        notifications_(journal_, consoleLine),
        share_(journal_, app_),
        slot_(kProgressKey) {
    journal_.setSink([](const JournalEntry& e) {
      if (e.member == "log" && e.value.is_string()) consoleLine(e.value.get<std::string>());
    });
    Services services;
    services.journal = &journal_;
    services.http = &http_;
    services.audio = &audio_;
    services.app = &app_;
    services.ads = &ads_;
    services.analytics = &analytics_;
    services.remoteSettings = &remote_;
    services.notifications = &notifications_;
    services.share = &share_;
    services.dateTime = &clock_;

    WorldConfig config;
    config.assetsDir = "/assets";
    config.screenWidth = layout_.gameWidth();
    config.screenHeight = layout_.gameHeight();
    config.seed = static_cast<std::uint64_t>(emscripten_random() * 9007199254740992.0);
    config.settings = game.settings;
    config.settings["data_host"] = taken(escape_web_page_host());
    config.settings["data_scheme"] = taken(escape_web_page_scheme());
    // A page plays for hours: lines and entries go to the console and are not kept.
    journal_.setKeepEntries(false);
    world_ = std::make_unique<World>(config, services);
    world_->log().setKeepLines(false);
    http_.setLog([this](const std::string& line) { world_->log().write(line); });
    store_ = std::make_unique<RecordStore>(slot_, world_->log());
    world_->setStore(store_.get());
    if (game.registerComponents) game.registerComponents(world_->registry());
    if (game.makeProbe) probe_ = game.makeProbe(*world_);
    last_ = emscripten_get_now();
  }

  bool loadScene() { return world_->loadScene("scene"); }

  // One frame, at now (ms, the page's clock). Returns the milliseconds until the next frame (0:
  // the display's next animation frame), or -1 when the game has ended and wants no more.
  double frame(double now) {
    if (stopped_) return -1;
    if (!FramePacer::due(now, last_, world_->clock().targetFrameRate)) return 0;
    const double dt = std::clamp((now - last_) / 1000.0, 0.0, kMaxStep);
    last_ = now;

    world_->touches().setFrameTouches(touches_.nextFrame(ads_, layout_.gameWidth()));
    world_->frame(static_cast<float>(dt));
    const bool drew = canvas_.present(world_->drawList(), adBoxes(ads_.onScreen(), layout_.gameWidth()), layout_);
    if (world_->takeAssetReleaseRequest()) canvas_.releaseUnused();
    if (app_.quitRequested()) {
      stopped_ = true;
      return -1;
    }
    if (drew && !loadingShown_) {
      loadingShown_ = true;
      escape_web_site_loading();
    }
    // Until the first download is over (the data document: in, or failed), and while any is
    // under way, the game keeps the display's pace: the loading screen's wait ends on time, and
    // the frame that finds the document in and the ones that act on it come at once, not at a
    // resting game's few a second.
    const int downloads = http_.inFlight();
    if (downloads > 0) downloading_ = true;
    else if (downloading_) startedUp_ = true;
    const bool busy = touches_.gameGesture() || touches_.waiting() > 0 || downloads > 0 || !(startedUp_ || titleUp_);
    const double wait = pacer_.next(drew, busy);
    // The title up and standing still (its fade over) for as long as a game takes to rest.
    if (!titleUp_ && probe_.titleUp && probe_.titleUp()) titleStill_ = drew ? 0 : titleStill_ + 1;
    if (!titleUp_ && titleStill_ >= FramePacer::kStillFramesToRest) {
      titleUp_ = true;
      escape_web_site_title_up();
    }
    return wait;
  }

  // The page's size in CSS pixels and its device pixel ratio, when they change.
  void resize(float cssWidth, float cssHeight, float pixelRatio) {
    pacer_.wake();
    ScreenLayout layout = fitScreen(cssWidth, cssHeight, pixelRatio);
    if (layout == layout_) return;
    layout_ = layout;
    world_->setScreenSize(layout_.gameWidth(), layout_.gameHeight());
    ads_.setScreenSize(layout_.gameWidth(), layout_.gameHeight());
  }

  // A finger event from the page, in CSS pixels on the canvas.
  void touch(int phase, float x, float y) {
    if (phase < 0 || phase > 3) return;
    pacer_.wake();
    touches_.push(static_cast<TouchRouter::Phase>(phase), layout_.cssToGame({x, y}));
  }

  // The page was hidden (true) or shown again (false).
  void setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    world_->setPaused(hidden);
    pacer_.wake();
    last_ = emscripten_get_now();
  }

  // The box of target in CSS pixels; an error text, or empty.
  std::string locate(const std::string& text, Rect& box) const {
    Target t;
    if (std::string e = parseTarget(text, false, t); !e.empty()) return e;
    TouchSpot spot;
    if (std::string e = locateTarget(*world_, t, probe_.slotPictures, spot); !e.empty()) return e;
    box = layout_.gameToCss(spot.box);
    return {};
  }

  std::optional<int> mainState() const { return probe_.mainState ? probe_.mainState() : std::nullopt; }

  // Where the last locate's answer is kept for the page to read.
  std::string& answer() { return answer_; }

 private:
  ScreenLayout layout_;
  Journal journal_;
  FetchHttpClient http_;
  WebAudioOutput audio_;
  BrowserAppServices app_;
  PlaceholderAds ads_;
  ConsoleAnalytics analytics_;
  FakeRemoteSettings remote_;  // nothing is delivered in the browser: the game's defaults hold
  KeptNotifications notifications_;
  BrowserShareSheet share_;
  SystemDateTime clock_;
  LocalStorageSlot slot_;
  std::unique_ptr<World> world_;
  std::unique_ptr<RecordStore> store_;
  WebProbe probe_;
  TouchRouter touches_;
  CanvasPresenter canvas_;
  FramePacer pacer_;
  double last_ = 0;
  bool hidden_ = false, stopped_ = false;
  bool loadingShown_ = false, titleUp_ = false;  // the page was told (site.js)
  bool downloading_ = false, startedUp_ = false;  // the first download began; it is over
  int titleStill_ = 0;                           // still frames in a row on the title, until told
  std::string answer_;
};

bool startWebApp(const WebGame& game) {
  // The app lives as long as the page: the browser calls into it until the tab closes.
  auto* app = new WebApp(game);
  const bool loaded = app->loadScene();
  // From here on the page runs the frames (escape_web_frame) and reports its size.
  escape_web_page_attach(app);
  return loaded;
}

}  // namespace escape

// ---- called by page.js

extern "C" {

EMSCRIPTEN_KEEPALIVE double escape_web_frame(void* app, double now) {
  return static_cast<escape::WebApp*>(app)->frame(now);
}

EMSCRIPTEN_KEEPALIVE void escape_web_resize(void* app, float cssWidth, float cssHeight, float pixelRatio) {
  static_cast<escape::WebApp*>(app)->resize(cssWidth, cssHeight, pixelRatio);
}

EMSCRIPTEN_KEEPALIVE void escape_web_touch(void* app, int phase, float x, float y) {
  static_cast<escape::WebApp*>(app)->touch(phase, x, y);
}

EMSCRIPTEN_KEEPALIVE void escape_web_visibility(void* app, int hidden) {
  static_cast<escape::WebApp*>(app)->setHidden(hidden != 0);
}

// Fills box (x, y, width, height in CSS pixels) and returns nullptr when target can be touched;
// else returns why not (valid until the next call).
EMSCRIPTEN_KEEPALIVE const char* escape_web_locate(void* app, const char* target, float* box) {
  auto* a = static_cast<escape::WebApp*>(app);
  escape::Rect r;
  a->answer() = a->locate(target ? target : "", r);
  if (!a->answer().empty()) return a->answer().c_str();
  box[0] = r.x, box[1] = r.y, box[2] = r.w, box[3] = r.h;
  return nullptr;
}

// 1 with *state set to main_state, or 0 before the hub exists.
EMSCRIPTEN_KEEPALIVE int escape_web_state(void* app, int* state) {
  auto s = static_cast<escape::WebApp*>(app)->mainState();
  if (!s) return 0;
  *state = *s;
  return 1;
}
}
