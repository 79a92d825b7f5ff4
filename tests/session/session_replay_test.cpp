// A session recorded through the seam and replayed into a fresh world: the same inputs and
// answers give the same checkpoints; a changed touch, a request the game does not make, an
// interstitial closed that is not there, each stops the replay at its frame and says what.
#include "session/session_replay.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <regex>
#include <string>

#include "platform/camera.h"
#include "platform/fake_http.h"
#include "platform/fake_services.h"
#include "platform/game_object.h"
#include "platform/memory_store.h"
#include "platform/placeholder_ads.h"
#include "platform/sprite.h"
#include "platform/world.h"
#include "session/answered_app.h"
#include "session/answered_http.h"
#include "session/build_version.h"
#include "session/recording_sink.h"
#include "session/session_clock.h"
#include "session/session_recorder.h"
#include "session/session_seam.h"
#include "temp_folder.h"

namespace escape {
namespace {

constexpr float kStep = 1.0f / 60;
constexpr const char* kDoc = "http://data.test/doc";

// Follows the finger with a marker (so every touch shows in the draw list), counts the presses
// and the finger's time down, asks for the document at its start and saves its length, loads a
// file at the second release, and shows an interstitial at the third press.
class Follower : public Component {
 public:
  void start() override { request_ = world().services().http->get(kDoc); }
  void update() override {
    if (request_ && request_->done()) {
      world().services().store->setInt("doc", static_cast<int>(request_->text().size()));
      request_.reset();
    }
    if (load_ && load_->done() && !loaded) loaded = true;
    auto& t = world().touches();
    if (t.touchCount() == 0) return;
    const Touch& touch = t.touch(0);
    Vec3 p = world().mainCamera()->screenToWorld({touch.position.x, touch.position.y, 0});
    world().find("Marker")->setLocalPosition({p.x, p.y, 0});
    if (touch.phase == TouchPhase::Began && ++presses == 3) {
      AdService& ads = *world().services().ads;
      AdId id = ads.createInterstitial("unit", [] {});
      ads.loadInterstitial(id);
      ads.showInterstitial(id);
    }
    if (touch.phase == TouchPhase::Ended && ++releases == 2)
      load_ = world().services().app->loadFile(world().services().app->dataFolder() + "/data.txt");
  }
  int presses = 0, releases = 0;
  bool loaded = false;

 private:
  std::shared_ptr<HttpRequest> request_;
  std::shared_ptr<FileLoad> load_;
};

// One world with the session's services: live (a scripted network, the test's clock) or
// replaying a header.
struct Session {
  explicit Session(const SessionHeader* replaying = nullptr)
      : app(journal, folder.path(), folder.path()),
        http(replaying ? nullptr : &fake),
        answeredApp(app, replaying != nullptr),
        clock(replaying ? replaying->clock : LocalDateTime{2027, 1, 3, 12, 0, 0}),
        store(replaying ? replaying->store : MemoryStore::Values{{"check", 1}}),
        ads(720, 1280) {
    folder.write("data.txt", "bytes");
    fake.respond(kDoc, "{\"hints\": 3}", 3);
    Services s{.journal = &journal, .store = &store, .http = &http, .audio = &audio, .app = &answeredApp, .ads = &ads,
               .dateTime = &clock};
    recording.fill(s);
    WorldConfig config{.screenWidth = 720, .screenHeight = 1280, .seed = replaying ? replaying->seed : 5, .strict = true};
    world = std::make_unique<World>(config, s);
    clock.follow(&world->clock());
    GameObject& cam = world->createObject("Camera");
    cam.setLocalPosition({0, 0, -10});
    cam.add<Camera>();
    GameObject& marker = world->createObject("Marker");
    marker.add<Sprite>().picture = "marker.svg";
    follower = &world->createObject("Follower").add<Follower>();
    seam = std::make_unique<SessionSeam>(*world, ads, &answeredApp);
  }

  GameStatesProbe states() {
    return [this] { return GameStates{follower->presses, follower->releases}; };
  }

  // Starts recording into sink.
  void record(StringSink& sink) {
    recorder = std::make_unique<SessionRecorder>(sink, sessionHeader(*world, "headless", clock.now()), states());
    http.setListener(recorder.get());
    answeredApp.setListener(recorder.get());
    seam->setRecorder(recorder.get());
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) seam->frame(kStep);
  }
  void tap(Vec2 p) {
    seam->press(p);
    frames(1);
    seam->release(p);
    frames(1);
  }

  TempFolder folder{"escape-session-"};
  Journal journal;
  FakeApp app;
  FakeHttpClient fake;
  AnsweredHttp http;
  AnsweredApp answeredApp;
  SessionClock clock;
  MemoryStore store;
  PlaceholderAds ads;
  RecordingAudio audio;
  RecordingServices recording{journal};
  std::unique_ptr<World> world;
  Follower* follower = nullptr;
  std::unique_ptr<SessionSeam> seam;
  std::unique_ptr<SessionRecorder> recorder;
};

// The session every replay test starts from: taps, a drag, a pause, the document's answer, a
// file load, an interstitial closed by the player, about two seconds in all.
std::string recordSession() {
  Session s;
  StringSink sink;
  s.record(sink);
  s.frames(10);
  s.tap({100, 200});
  s.frames(20);
  s.seam->press({300, 300});
  s.frames(1);
  for (int i = 1; i <= 4; ++i) {
    s.seam->move({300.0f + i * 10, 300});
    s.seam->move({300.0f + i * 10, 310});  // moves between two frames fold into the last
    s.frames(1);
  }
  s.seam->release({340, 310});
  s.frames(1);
  s.seam->setPaused(true);
  s.seam->setPaused(false);
  s.frames(30);
  s.seam->press({360, 640});  // the third press: the interstitial comes up
  s.frames(2);
  s.seam->release({360, 640});
  s.frames(2);
  EXPECT_TRUE(s.seam->closeInterstitial());
  s.frames(60);
  EXPECT_TRUE(s.follower->loaded);
  s.recorder->finish(*s.world);
  return sink.text();
}

struct Outcome {
  SessionReplay::Status status;
  std::string message;
  std::int64_t checks = 0;
};

Outcome replay(const std::string& text) {
  TextLines lines(text);
  RecordingReader reader(lines);
  SessionHeader header;
  EXPECT_EQ(reader.readHeader(header), "");
  Session s(&header);
  SessionReplay r(reader, *s.world, *s.seam, s.http, s.answeredApp, s.states());
  while (r.step() == SessionReplay::Status::Running) {
  }
  return {r.status(), r.message(), r.checkpoints()};
}

// text with its first line equal to from replaced by to (nullopt: removed).
std::string changed(std::string text, const std::string& from, std::optional<std::string> to) {
  const std::size_t at = text.find("\n" + from + "\n");
  EXPECT_NE(at, std::string::npos) << from;
  if (at == std::string::npos) return text;
  return to ? text.replace(at + 1, from.size(), *to) : text.erase(at + 1, from.size() + 1);
}

// The recording with its hashes as "#", so that a test reads its lines.
std::string masked(const std::string& text) { return std::regex_replace(text, std::regex("[0-9a-f]{16}"), "#"); }

TEST(SessionRecording, WritesWhatCameIntoEachFrameAndChecksAroundTouchesAndEverySecond) {
  const std::string text = masked(recordSession());
  EXPECT_EQ(text.substr(0, text.find("\nstart\n") + 7),
            "escape-recording 1\nbuild \"" + buildVersion() +
                "\"\ntarget \"headless\"\nscreen 720 1280\nseed 5\nclock 2027 1 3 12 0 0\nstore \"check\" i 1\nstart\n");
  // The request started in the first frame, which is checked; its answer comes in the frame it
  // came in; a tap's press
  // and release are checked in their frames and the frame after.
  const std::string body = text.substr(text.find("\nstart\n") + 7);
  EXPECT_EQ(body.substr(0, body.find("\nf 19\n")),
            "get 0 \"http://data.test/doc\"\n/60\ncheck 1 0 0 # #\nf 2\ndone 0 200 \"\" \"{\\\"hints\\\": 3}\"\nf 7\n"
            "p 100 200\nf\ncheck 11 1 0 # #\nr 100 200\nf\ncheck 12 1 1 # #\nf\ncheck 13 1 1 # #");
  // A drag's moves, one a frame (two between frames fold into the last); the pause; the
  // player's closing; the file load; a checkpoint a second; the end.
  for (const char* line : {"\np 300 300\nf\ncheck 33 2 1 # #\nm 310 310\nf\ncheck 34 2 1 # #\nm 320 310\nf\n",
                           "\nm 340 310\nf\n", "\npause\nresume\n", "\nclose\n",
                           "\nfile 0 \"<data>/data.txt\"\nloaded 0 \"\"\n", "\ncheck 60 ",
                           "\ncheck 120 "})
    EXPECT_NE(body.find(line), std::string::npos) << line << "\n" << body;
  EXPECT_EQ(body.find("\nm 310 300\n"), std::string::npos) << "a move folded into the next was written";
  EXPECT_EQ(body.substr(body.size() - 4), "end\n");
}

TEST(SessionReplay, TheSameInputsGiveTheSameCheckpoints) {
  const std::string text = recordSession();
  const Outcome o = replay(text);
  EXPECT_EQ(o.status, SessionReplay::Status::Matched) << o.message;
  std::int64_t checks = 0;
  for (std::size_t at = 0; (at = text.find("\ncheck ", at)) != std::string::npos; ++at) ++checks;
  EXPECT_EQ(o.checks, checks);
}

TEST(SessionReplay, ARecordingThatWentOtherwiseStopsAtTheFrameItDiffers) {
  const std::string text = recordSession();
  struct Case {
    std::string from, to, message;
  };
  const Case cases[] = {
      // The tap's press lands elsewhere: the marker is drawn elsewhere in that very frame.
      {"p 100 200", "p 120 200", "frame 11: the draw list differs"},
      {"r 100 200", "r 100 260", "frame 12: the draw list differs"},
      // The recording asks for another document, or the game's request is not in it.
      {"get 0 \"http://data.test/doc\"", "get 0 \"http://data.test/other\"",
       "frame 1: request 0 is for http://data.test/doc, recorded for http://data.test/other"},
      {"done 0 200 \"\" \"{\\\"hints\\\": 3}\"", "done 0 200 \"\" \"{}\"", "the progress record differs"},
      // The player closes an interstitial where none shows.
      {"pause", "close", "the recording closes the interstitial here (line "},
  };
  for (const Case& c : cases) {
    const Outcome o = replay(changed(text, c.from, c.to));
    EXPECT_EQ(o.status, SessionReplay::Status::Differed) << c.from << ": " << o.message;
    EXPECT_NE(o.message.find(c.message), std::string::npos) << c.from << ": " << o.message;
  }
  // The game's request is not in the recording.
  const std::string none = changed(changed(text, "get 0 \"http://data.test/doc\"", std::nullopt),
                                   "done 0 200 \"\" \"{\\\"hints\\\": 3}\"", std::nullopt);
  const Outcome o = replay(none);
  EXPECT_EQ(o.message, "frame 1: the game started request 0 (http://data.test/doc), which the recording does not have here");
}

TEST(SessionReplay, ARecordingCutShortReplaysAsFarAsItGoes) {
  const std::string text = recordSession();
  const std::string cut = text.substr(0, text.find("\nclose\n") + 4);
  TextLines lines(cut);
  RecordingReader reader(lines);
  SessionHeader header;
  ASSERT_EQ(reader.readHeader(header), "");
  Session s(&header);
  SessionReplay r(reader, *s.world, *s.seam, s.http, s.answeredApp, s.states());
  while (r.step() == SessionReplay::Status::Running) {
  }
  EXPECT_EQ(r.status(), SessionReplay::Status::Matched) << r.message();
  EXPECT_NE(r.note().find("(the session was cut short)"), std::string::npos) << r.note();
  EXPECT_EQ(s.follower->presses, 3);
}

TEST(SessionClock, FollowsTheWorldsTimeAcrossTheCalendar) {
  struct Case {
    LocalDateTime start;
    long long seconds;
    LocalDateTime expected;
  };
  const Case cases[] = {
      {{2027, 1, 3, 12, 0, 0}, 59, {2027, 1, 3, 12, 0, 59}},
      {{2026, 12, 31, 23, 59, 30}, 45, {2027, 1, 1, 0, 0, 15}},
      {{2028, 2, 28, 23, 0, 0}, 3600, {2028, 2, 29, 0, 0, 0}},  // a leap year
      {{2027, 2, 28, 23, 0, 0}, 3600, {2027, 3, 1, 0, 0, 0}},
      {{2027, 3, 1, 0, 0, 0}, -1, {2027, 2, 28, 23, 59, 59}},
      {{2027, 1, 3, 12, 0, 0}, 86400LL * 365, {2028, 1, 3, 12, 0, 0}},
  };
  auto same = [](const LocalDateTime& a, const LocalDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second;
  };
  for (const Case& c : cases) {
    const LocalDateTime t = addSeconds(c.start, c.seconds);
    EXPECT_TRUE(same(t, c.expected)) << c.seconds << ": " << t.year << "-" << t.month << "-" << t.day << " " << t.hour
                                     << ":" << t.minute << ":" << t.second;
  }
  SessionClock clock({2027, 1, 3, 12, 0, 0});
  FrameClock frames;
  clock.follow(&frames);
  frames.time = 61.9;
  EXPECT_TRUE(same(clock.now(), {2027, 1, 3, 12, 1, 1}));
}

}  // namespace
}  // namespace escape
