#include "web/browser_app.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/date_time.h"
#include "platform/fake_services.h"
#include "platform/frame_pacer.h"
#include "platform/memory_store.h"
#include "platform/placeholder_ads.h"
#include "platform/world.h"
#include "session/answered_app.h"
#include "session/answered_http.h"
#include "session/frame_steps.h"
#include "session/line_source.h"
#include "session/recorded_start.h"
#include "session/recording_reader.h"
#include "session/recording_sink.h"
#include "session/session_clock.h"
#include "session/session_recorder.h"
#include "session/session_replay.h"
#include "session/session_seam.h"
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
#include "web/replay_layout.h"
#include "web/screen_layout.h"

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

Vec2 pageSize() {
  float m[3] = {1, 1, 1};
  escape_web_page_metrics(m);
  return {m[0], m[1]};
}

}  // namespace

// How the page plays: the player's game, the player's game recorded (?record), or a recording
// played back (?replay=URL), as the page's address says.
enum class PageMode { Play = 0, Record = 1, Replay = 2 };

class WebApp {
 public:
  WebApp(const WebGame& game, PageMode mode)
      : game_(game),
        mode_(mode),
        layout_(pageLayout()),
        audio_("assets"),
        app_(journal_),
        answeredHttp_(mode == PageMode::Replay ? nullptr : &http_),
        answeredApp_(app_, mode == PageMode::Replay),
        ads_(layout_.gameWidth(), layout_.gameHeight()),
        analytics_(journal_, consoleLine),
        notifications_(journal_, consoleLine),
        share_(journal_, app_),
        slot_(kProgressKey) {
    journal_.setSink([](const JournalEntry& e) {
      if (e.member == "log" && e.value.is_string()) consoleLine(e.value.get<std::string>());
    });
    // A page plays for hours: lines and entries go to the console and are not kept.
    journal_.setKeepEntries(false);
    last_ = emscripten_get_now();
  }

  // The player's game (recorded with ?record): its world on the page's screen, a seed and the
  // clock from the browser. A replay's world waits for its recording (replayText).
  bool start() {
    if (mode_ == PageMode::Replay) return true;
    const LocalDateTime start = SystemDateTime().now();
    clock_ = std::make_unique<SessionClock>(start);
    WorldConfig config;
    config.screenWidth = layout_.gameWidth();
    config.screenHeight = layout_.gameHeight();
    config.seed = static_cast<std::uint64_t>(emscripten_random() * 9007199254740992.0);
    config.settings = game_.settings;
    config.settings["data_host"] = taken(escape_web_page_host());
    config.settings["data_scheme"] = taken(escape_web_page_scheme());
    makeWorld(config);
    store_ = std::make_unique<RecordStore>(slot_, world_->log());
    world_->setStore(store_.get());
    if (mode_ == PageMode::Record) {
      recorder_ = std::make_unique<SessionRecorder>(recording_, sessionHeader(*world_, "browser", start),
                                                    statesProbe());
      answeredHttp_.setListener(recorder_.get());
      answeredApp_.setListener(recorder_.get());
      seam_->setRecorder(recorder_.get());
    }
    return world_->loadScene("scene");
  }

  // One frame, at now (ms, the page's clock). Returns the milliseconds until the next frame (0:
  // the display's next animation frame), or -1 when the game has ended and wants no more.
  double frame(double now) {
    if (stopped_) return -1;
    if (mode_ == PageMode::Replay) return replayFrame(now);
    if (!FramePacer::due(now, last_, world_->clock().targetFrameRate)) return 0;
    const float dt = steps_.next((now - last_) / 1000.0, kMaxStep);
    last_ = now;

    seam_->frame(dt);
    const bool drew = canvas_.present(world_->drawList(), adBoxes(ads_.onScreen()), layout_);
    if (world_->takeAssetReleaseRequest()) canvas_.releaseUnused();
    if (app_.quitRequested()) {
      if (recorder_) recorder_->finish(*world_);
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
    const bool busy = seam_->busy() || downloads > 0 || !(startedUp_ || titleUp_);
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
    css_ = {cssWidth, cssHeight};
    // A replay keeps its recording's screen, drawn to fit the page.
    ScreenLayout layout = mode_ == PageMode::Replay && world_
                              ? fitRecordedScreen(cssWidth, cssHeight, world_->screenWidth(), world_->screenHeight())
                              : fitScreen(cssWidth, cssHeight, pixelRatio);
    if (layout == layout_) return;
    layout_ = layout;
    if (mode_ == PageMode::Replay || !world_) return;
    seam_->setScreenSize(layout_.gameWidth(), layout_.gameHeight());
  }

  // A finger event from the page (0 press, 1 move, 2 release, 3 cancel), in CSS pixels on the
  // canvas. A replay takes the recording's only.
  void touch(int phase, float x, float y) {
    if (mode_ == PageMode::Replay || !seam_) return;
    const Vec2 p = layout_.cssToGame({x, y});
    switch (phase) {
      case 0: seam_->press(p); break;
      case 1: seam_->move(p); break;
      case 2: seam_->release(p); break;
      case 3: seam_->cancel(); break;
      default: return;
    }
    pacer_.wake();
  }

  // The page was hidden (true) or shown again (false).
  void setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (mode_ != PageMode::Replay && seam_) seam_->setPaused(hidden);
    // What was recorded is kept in the page's memory; a page that may be closed next is told
    // nothing more, so the recording stays as it is until the player saves it.
    if (recorder_ && hidden) recorder_->flush();
    pacer_.wake();
    last_ = emscripten_get_now();
  }

  // The box of target in CSS pixels; an error text, or empty.
  std::string locate(const std::string& text, Rect& box) const {
    if (!world_) return "no game yet (the recording to replay has not arrived)";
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

  // ---- recording and replaying

  // The session recorded so far (?record), whole (a last checkpoint and its end), or nullptr
  // when the page does not record. The recording goes on.
  const char* recordingText() {
    if (!recorder_) return nullptr;
    recorder_->flush();
    copy_ = recording_.text() + recorder_->ending(*world_);
    return copy_.c_str();
  }

  // The recording to replay has arrived (ok) or could not be fetched (text says why).
  void replayText(std::string text, bool ok) {
    if (mode_ != PageMode::Replay || replayText_ || world_) return;
    if (!ok) return replayFailed(text);
    replayText_ = std::make_unique<std::string>(std::move(text));
    TextLines whole(*replayText_);
    replayLines_ = std::make_unique<TextLines>(*replayText_);
    replayReader_ = std::make_unique<RecordingReader>(*replayLines_);
    SessionHeader header;
    if (std::string e = readCheckedHeader(whole, *replayReader_, header); !e.empty()) return replayFailed(e);
    clock_ = std::make_unique<SessionClock>(header.clock);
    ads_.setScreenSize(header.screenWidth, header.screenHeight);
    makeWorld(recordedWorldConfig(header, game_.settings, "/assets"));
    // The recording's progress record, not the player's: a replay saves nothing on the page.
    replayStore_ = std::make_unique<MemoryStore>(header.store);
    world_->setStore(replayStore_.get());
    if (!world_->loadScene("scene")) return replayFailed("the scene cannot be loaded");
    replay_ = std::make_unique<SessionReplay>(*replayReader_, *world_, *seam_, answeredHttp_, answeredApp_,
                                              statesProbe());
    layout_ = fitRecordedScreen(css_.x, css_.y, header.screenWidth, header.screenHeight);
    consoleLine("replay: " + std::to_string(header.screenWidth) + " x " + std::to_string(header.screenHeight) +
                ", recorded on " + header.target + " by build " + header.build);
    wall_ = due_ = 0;
    last_ = emscripten_get_now();
  }

  // How the replay goes, as JSON: {"status": "waiting", "running", "matched", "differed" or
  // "unreadable", "message", "note", "frame", "checkpoints"}; empty when the page plays.
  const std::string& replayStatus() {
    status_.clear();
    if (mode_ != PageMode::Replay) return status_;
    const char* status = "waiting";
    std::string message = replayError_, note;
    std::int64_t frames = 0, checks = 0;
    if (!replayError_.empty()) {
      status = "unreadable";
    } else if (replay_) {
      frames = replay_->frames();
      checks = replay_->checkpoints();
      note = replay_->note();
      switch (replay_->status()) {
        case SessionReplay::Status::Running: status = "running"; break;
        case SessionReplay::Status::Matched: status = "matched"; break;
        case SessionReplay::Status::Differed: status = "differed"; break;
        case SessionReplay::Status::Unreadable: status = "unreadable"; break;
      }
      if (message.empty()) message = replay_->message();
    }
    nlohmann::json j = {{"status", status}, {"message", message}, {"note", note}, {"frame", frames},
                        {"checkpoints", checks}};
    status_ = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return status_;
  }

 private:
  void makeWorld(WorldConfig config) {
    config.assetsDir = "/assets";
    // A replay shares nothing: the recording's shares are only written in the journal. The
    // store follows the world (it logs into it).
    ShareSheet* share = mode_ == PageMode::Replay ? static_cast<ShareSheet*>(&replayShare_) : &share_;
    const Services services{.journal = &journal_, .http = &answeredHttp_, .audio = &audio_, .app = &answeredApp_,
                            .ads = &ads_, .analytics = &analytics_, .remoteSettings = &remote_,
                            .notifications = &notifications_, .share = share, .dateTime = clock_.get()};
    world_ = std::make_unique<World>(config, services);
    world_->log().setKeepLines(false);
    if (mode_ != PageMode::Replay) http_.setLog([this](const std::string& line) { world_->log().write(line); });
    clock_->follow(&world_->clock());
    if (game_.registerComponents) game_.registerComponents(world_->registry());
    if (game_.makeProbe) probe_ = game_.makeProbe(*world_);
    seam_ = std::make_unique<SessionSeam>(*world_, ads_, &answeredApp_);
    seam_->setOnResize([this](int w, int h) {
      ads_.setScreenSize(w, h);
      if (mode_ == PageMode::Replay) layout_ = fitRecordedScreen(css_.x, css_.y, w, h);
    });
  }

  GameStatesProbe statesProbe() {
    if (!game_.gameStates) return {};
    return [this] { return game_.gameStates(*world_); };
  }

  void replayFailed(const std::string& why) {
    replayError_ = why;
    emscripten_log(EM_LOG_ERROR, "replay: %s", why.c_str());
  }

  // A replay's frame: the recorded frames whose time has come on the page's clock (its own
  // pace), a few at most, then the picture.
  double replayFrame(double now) {
    if (!replay_) return replayError_.empty() ? 50 : -1;
    wall_ += std::clamp((now - last_) / 1000.0, 0.0, kMaxStep);
    last_ = now;
    for (int i = 0; i < kMaxReplayFramesAtOnce && due_ <= wall_; ++i) {
      const SessionReplay::Status s = replay_->step();
      due_ += replay_->lastStep();
      if (s != SessionReplay::Status::Running) {
        const std::string& said = s == SessionReplay::Status::Matched ? replay_->note() : replay_->message();
        consoleLine(std::string("replay: ") +
                    (s == SessionReplay::Status::Matched ? "every checkpoint matched (" : "") +
                    (s == SessionReplay::Status::Matched
                         ? std::to_string(replay_->checkpoints()) + " checkpoints, " +
                               std::to_string(replay_->frames()) + " frames)" + (said.empty() ? "" : "; " + said)
                         : said));
        stopped_ = true;
        break;
      }
    }
    canvas_.present(world_->drawList(), adBoxes(ads_.onScreen()), layout_);
    if (world_->takeAssetReleaseRequest()) canvas_.releaseUnused();
    return stopped_ ? -1 : 0;
  }

  // Recorded frames one animation frame may catch up with.
  static constexpr int kMaxReplayFramesAtOnce = 8;

  const WebGame game_;  // a copy: main's is gone once the page runs the frames
  const PageMode mode_;
  ScreenLayout layout_;
  Vec2 css_ = pageSize();  // the window's size in CSS pixels
  Journal journal_;
  FetchHttpClient http_;
  WebAudioOutput audio_;
  BrowserAppServices app_;
  AnsweredHttp answeredHttp_;
  AnsweredApp answeredApp_;
  PlaceholderAds ads_;
  ConsoleAnalytics analytics_;
  FakeRemoteSettings remote_;  // nothing is delivered in the browser: the game's defaults hold
  KeptNotifications notifications_;
  BrowserShareSheet share_;
  FakeShareSheet replayShare_{journal_};
  std::unique_ptr<SessionClock> clock_;
  LocalStorageSlot slot_;
  std::unique_ptr<World> world_;
  std::unique_ptr<RecordStore> store_;
  WebProbe probe_;
  std::unique_ptr<SessionSeam> seam_;
  CanvasPresenter canvas_;
  FramePacer pacer_;
  FrameSteps steps_;
  double last_ = 0;
  bool hidden_ = false, stopped_ = false;
  std::string answer_, status_;
  // ?record: the session in memory, as the page's save button and hook hand it out.
  StringSink recording_;
  std::unique_ptr<SessionRecorder> recorder_;
  std::string copy_;  // the last copy handed out
  // ?replay: the recording's text, its reader, the world's store, the replay, and the page's
  // time against the recording's (seconds since the replay began).
  std::unique_ptr<std::string> replayText_;
  std::unique_ptr<TextLines> replayLines_;
  std::unique_ptr<RecordingReader> replayReader_;
  std::unique_ptr<MemoryStore> replayStore_;
  std::unique_ptr<SessionReplay> replay_;
  std::string replayError_;
  double wall_ = 0, due_ = 0;
  bool loadingShown_ = false, titleUp_ = false;  // the page was told (site.js)
  bool downloading_ = false, startedUp_ = false;  // the first download began; it is over
  int titleStill_ = 0;                           // still frames in a row on the title, until told
};

bool startWebApp(const WebGame& game) {
  // The app lives as long as the page: the browser calls into it until the tab closes.
  auto* app = new WebApp(game, static_cast<PageMode>(escape_web_recording_mode()));
  const bool loaded = app->start();
  // From here on the page runs the frames (escape_web_frame) and reports its size; a replay's
  // recording is fetched, a recording page shows its save button.
  escape_web_page_attach(app);
  escape_web_recording_attach(app);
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

// The session recorded so far (?record), valid until the next call; nullptr when not recording.
EMSCRIPTEN_KEEPALIVE const char* escape_web_recording_text(void* app) {
  return static_cast<escape::WebApp*>(app)->recordingText();
}

// The recording of ?replay=URL has arrived: size bytes at text (ok 1), or why it could not be
// fetched (ok 0).
EMSCRIPTEN_KEEPALIVE void escape_web_replay_text(void* app, const char* text, int size, int ok) {
  static_cast<escape::WebApp*>(app)->replayText(std::string(text, static_cast<std::size_t>(size > 0 ? size : 0)), ok != 0);
}

// How the replay goes, as JSON (valid until the next call); "" when the page does not replay.
EMSCRIPTEN_KEEPALIVE const char* escape_web_replay_status(void* app) {
  return static_cast<escape::WebApp*>(app)->replayStatus().c_str();
}

// 1 with *state set to main_state, or 0 before the hub exists.
EMSCRIPTEN_KEEPALIVE int escape_web_state(void* app, int* state) {
  auto s = static_cast<escape::WebApp*>(app)->mainState();
  if (!s) return 0;
  *state = *s;
  return 1;
}
}
