// The script runner on a fixture scene: touches go through camera, hit test and name, and a
// target that is hidden, covered, off screen or under an ad fails its line with the reason.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "headless/headless_app.h"
#include "native/sqlite_store.h"
#include "platform/component_registry.h"
#include "tap_logger.h"

namespace escape {
namespace {

// The game's side of the duel bot, over the fixture's FakeDuel; nothing else of the game.
class DuelProbe : public GameProbe {
 public:
  // Keeps a reference to the world without owning it, so the probe must not be used after the
  // world is gone.
  explicit DuelProbe(World& world) : world_(world) {}
  // This and the overrides down to pageButtonToward give fixed "nothing there" answers, which
  // leaves the duel button as the one thing the runner can learn from this probe.
  std::optional<int> mainState() const override { return std::nullopt; }
  bool fadePending() const override { return false; }
  bool playing() const override { return false; }
  std::optional<int> item(int) const override { return std::nullopt; }
  GameObject* slotPicture(int) const override { return nullptr; }
  GameObject* pathRoot(std::string_view) const override { return nullptr; }
  std::string pageButtonToward(std::string_view) const override { return {}; }
  std::string duelGuardButton() const override {
    // The fixture's duel starts out hidden until DUEL is tapped, so both a missing and an inactive
    // object give the empty string, meaning no attack to answer. An object named Duel must carry a
    // FakeDuel, as the result of get is used unchecked.
    GameObject* o = world_.find("Duel");
    return o && o->activeInHierarchy() ? o->get<testing::FakeDuel>()->button() : "";
  }

 private:
  World& world_;
};

// The frames of the transcript's log lines that read exactly text, in order.
std::vector<long> logFrames(const std::string& transcript, const std::string& text) {
  // A line counts when its log value equals the text to the closing quote, so "attack top" would
  // not match a longer message. The 8 is the length of "frame": with its quotes and colon;
  // std::stol then reads digits up to the comma, giving 32 for {"frame":32,...}. Repeats are kept,
  // which lets tests count taps.
  std::vector<long> frames;
  std::istringstream in(transcript);
  for (std::string line; std::getline(in, line);)
    if (line.find("\"log\":\"" + text + "\"") != std::string::npos)
      frames.push_back(std::stol(line.substr(line.find("\"frame\":") + 8)));
  return frames;
}

// What one run leaves behind: the status returned by runHeadless, the text it wrote to its error
// stream, and the whole transcript as a string.
struct Outcome {
  int status;
  std::string err;
  std::string transcript;
};

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests running in parallel processes out of each
    // other's files.
    dir_ = std::filesystem::temp_directory_path() /
           ("runner-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same id may have left; removing a directory that
    // does not exist is no error.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  // GoogleTest calls this after a failed ASSERT as well, so the files go away either way.
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // duelProbe: the game's probe is a stand-in that only reports the fake duel's attacks.
  Outcome run(const std::string& script, std::string savePath = {}, bool duelProbe = false) {
    Options o;
    o.assetsDir = std::string(ESCAPE_FIXTURES_DIR) + "/headless/assets";
    o.dataHost = "127.0.0.1:1";
    o.transcriptPath = (dir_ / "transcript.jsonl").string();
    o.shotsDir = (dir_ / "shots").string();
    o.savePath = std::move(savePath);
    HeadlessGame game;
    game.registerComponents = [](ComponentRegistry& r) {
      r.add<testing::TapLogger>("TapLogger");
      r.add<testing::FakeDuel>("FakeDuel");
    };
    // Without the flag no probe is set, and script lines that ask about the game fail with "needs
    // the game", which the table of failed lines counts on.
    if (duelProbe) game.makeProbe = [](World& w) -> std::unique_ptr<GameProbe> { return std::make_unique<DuelProbe>(w); };
    std::ostringstream err;
    int status = runHeadless(o, script, game, err);
    // Read back before returning, because the next run in the same test uses the same path. If the
    // file is missing or empty, the copy below inserts nothing and the transcript is an empty
    // string.
    std::ifstream in(o.transcriptPath);
    std::stringstream t;
    t << in.rdbuf();
    return {status, err.str(), t.str()};
  }

  std::filesystem::path dir_;
};

TEST_F(RunnerTest, TapGoesThroughTheRealInputPath) {
  // TapLogger logs a tap when the touch ends on the object it began on, so this line needs both
  // the press and the release to hit the button.
  Outcome r = run("tap INPUT_BUTTON_OK\nexpect log \"tapped INPUT_BUTTON_OK\"\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.transcript.find("\"log\":\"tapped INPUT_BUTTON_OK\""), std::string::npos) << r.transcript;
}

TEST_F(RunnerTest, PressMoveReleaseOneFrameEach) {
  // Script seconds become frames at 60 a second, so 0.5 holds the finger for thirty.
  Outcome r = run("press INPUT_BUTTON_OK\nwait 0.5\nrelease\nexpect log \"tapped INPUT_BUTTON_OK\"\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // The tap lands in frame 1 + 30 + 1 = 32: press, thirty held frames, release.
  EXPECT_NE(r.transcript.find("{\"frame\":32,"), std::string::npos) << r.transcript;
}

TEST_F(RunnerTest, FailedLinesNameTheLineAndTheReason) {
  struct Case {
    std::string script;
    std::string message;
  } cases[] = {
      {"tap INPUT_BUTTON_CLOSE", "line 1: INPUT_BUTTON_CLOSE: covered by Cover"},
      {"wait 0.1\ntap Offscreen", "line 2: Offscreen: off screen"},
      {"tap Hidden", "line 1: no live object named \"Hidden\" with a hit area"},
      {"tap Nothing", "line 1: no live object named \"Nothing\" with a hit area"},
      {"press-at -5 10", "line 1: press-at: off screen"},
      {"release", "line 1: release: no finger is down"},
      {"expect log \"tapped QUIT\"", "line 1: no log line contains \"tapped QUIT\""},
      {"expect shown Hidden", "line 1: Hidden is hidden"},
      {"expect hidden INPUT_BUTTON_OK", "line 1: INPUT_BUTTON_OK is shown"},
      {"expect shown System/Nope", "line 1: System/Nope does not exist"},
      {"expect text Label \"hello\"", "line 1: Label reads \"こんにちは\", not \"hello\""},
      {"expect text Panel \"x\"", "line 1: Panel has no text label"},
      {"expect state 0", "line 1: expect state needs the game"},
      {"wait-until state 2000 1", "line 1: wait-until state needs the game"},
      {"expect item 0 -1", "line 1: expect item needs the game"},
      {"tap slot:0", "line 1: slot:0 needs the game"},
      {"expect shown @stage/x", "line 1: @stage needs the game"},
      {"interstitial-close", "line 1: no interstitial is showing"},
      {"screenshot title", "line 1: screenshots need the software renderer"},
      {"tap BAD_MESSAGE", "line 1: message 'noSuchOperation' to 'Logger': no component has it"},
      {"tap INPUT_BUTTON_OK\ntap NearBottom", "line 2: NearBottom: covered by an ad"},
      {"expect save check 1", "line 1: the store holds nothing under check"},
      {"wait-until shown Hidden 0.2", "line 1: Hidden is still hidden after 0.2 s"},
      {"tap SHOW_LATER\nwait-until shown Hidden 0.4", "line 2: Hidden is still hidden after 0.4 s"},
      {"wait-until hidden INPUT_BUTTON_OK 0.1", "line 1: INPUT_BUTTON_OK is still shown after 0.1 s"},
      {"wait-until shown System/Nope 0.1", "line 1: System/Nope does not exist after 0.1 s"},
      {"duel-guard 0", "line 1: duel-guard needs the game"},
  };
  // Each script runs in a game of its own, so no banner or shown object carries over to the next
  // row. Inside a script it does: tapping INPUT_BUTTON_OK brings up the bottom banner that then
  // covers NearBottom. The 0.4 s wait for Hidden is 24 frames, short of the 30 that SHOW_LATER
  // takes.
  for (const auto& c : cases) {
    Outcome r = run(c.script);
    EXPECT_EQ(r.status, 1) << c.script;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << "\n got: " << r.err;
  }
}

TEST_F(RunnerTest, ChecksThatHold) {
  // A drag that starts and ends on the same button still counts as a tap for TapLogger. Its
  // onApplicationPause writes the "paused" and "resumed" that the last line looks for.
  Outcome r = run(
      "expect shown \"System/Main Camera\"\n"
      "expect hidden Hidden\n"
      "expect text Label \"こんにちは\"\n"
      "drag INPUT_BUTTON_OK INPUT_BUTTON_OK\n"
      "expect log \"tapped INPUT_BUTTON_OK\"\n"
      "suspend\nresume\n"
      "expect log \"paused\"\nexpect log \"resumed\"\n");
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(RunnerTest, WaitUntilRunsFramesUntilTheObjectIsShownOrHidden) {
  // Already so: no frame runs; an object that does not exist counts as hidden.
  Outcome at = run("wait-until shown INPUT_BUTTON_OK 0\nwait-until hidden Hidden 0\nwait-until hidden System/Nope 0\n");
  EXPECT_EQ(at.status, 0) << at.err;
  // "Hidden" is shown 30 frames after the tap's release.
  Outcome later = run("tap SHOW_LATER\nwait-until shown Hidden 0.6\nexpect shown Hidden\ntap INPUT_BUTTON_OK\n");
  EXPECT_EQ(later.status, 0) << later.err;
  // The press takes frame 1 and the release frame 2, where the tap is logged.
  EXPECT_EQ(logFrames(later.transcript, "tapped SHOW_LATER"), std::vector<long>{2});
  // Hidden appears in frame 32, the wait ends there, and the next tap presses in frame 33 and
  // releases in frame 34. A wait that ran one frame too long would give 35.
  EXPECT_EQ(logFrames(later.transcript, "tapped INPUT_BUTTON_OK"), std::vector<long>{2 + 30 + 2})
      << "the wait ends in the frame the object is shown";
}

// The bot presses the button of each attack's side in the frame after the attack starts plus the
// delay, and releases it in the next (the fixture logs the tap on release).
TEST_F(RunnerTest, DuelGuardAnswersEachAttackOnItsSide) {
  struct Case {
    const char* delay;
    long frames;  // from the attack's frame to the logged tap
  };
  // At 60 frames a second a delay of 0.25 is 15 frames: one frame after the attack, 15 of delay
  // and one more to the release make 17. In the same way 0.1 gives 1 + 6 + 1 = 8.
  for (const Case& c : {Case{"0", 2}, Case{"0.25", 17}, Case{"0.1", 8}}) {
    SCOPED_TRACE(c.delay);
    // The wait is 210 frames and attacks start at counts 10, 70, 130 and 190 of the fake duel, so
    // there are two on each side. Even the slowest answer to the last, 17 frames later, falls
    // inside the wait.
    Outcome r = run(std::string("tap DUEL\nduel-guard ") + c.delay + "\nwait 3.5\n", {}, true);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<long> top = logFrames(r.transcript, "attack top"), under = logFrames(r.transcript, "attack under");
    // These sizes must hold first: with no attacks logged, the comparisons below would match empty
    // lists and prove nothing.
    ASSERT_EQ(top.size(), 2u);
    ASSERT_EQ(under.size(), 2u);
    std::vector<long> tops, unders;
    for (long f : top) tops.push_back(f + c.frames);
    for (long f : under) unders.push_back(f + c.frames);
    // Comparing whole lists also catches an extra, doubled or wrong-side press.
    EXPECT_EQ(logFrames(r.transcript, "tapped INPUT_BUTTON_TOP"), tops);
    EXPECT_EQ(logFrames(r.transcript, "tapped INPUT_BUTTON_UNDER"), unders);
  }
}

TEST_F(RunnerTest, DuelGuardOffStopsAnswering) {
  // The first wait is 90 frames and covers the attacks at 10 and 70, one high and one low. The 180
  // frames after "off" bring three more, at 130, 190 and 250, which makes five attacks and two
  // answers.
  Outcome r = run("tap DUEL\nduel-guard 0\nwait 1.5\nduel-guard off\nwait 3\n", {}, true);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(logFrames(r.transcript, "attack top").size() + logFrames(r.transcript, "attack under").size(), 5u);
  EXPECT_EQ(logFrames(r.transcript, "tapped INPUT_BUTTON_TOP").size(), 1u);
  EXPECT_EQ(logFrames(r.transcript, "tapped INPUT_BUTTON_UNDER").size(), 1u);
}

// While the script's finger is down the bot waits; it presses in the first frame the finger makes
// no touch, for the latest attack.
TEST_F(RunnerTest, DuelGuardWaitsForTheScriptsFinger) {
  // The finger is held for 96 frames after the press, past the high attack at 10 and the low one
  // at 70 but short of the next at 130. The last wait gives the bot frames in which to press and
  // release.
  Outcome r = run("tap DUEL\nduel-guard 0\npress Cover\nwait 1.6\nrelease\nwait 0.2\n", {}, true);
  ASSERT_EQ(r.status, 0) << r.err;
  // Cover is tapped by the script's own release, so this log line marks the frame in which the
  // finger lifts.
  std::vector<long> ok = logFrames(r.transcript, "tapped Cover");
  ASSERT_EQ(ok.size(), 1u);
  EXPECT_EQ(logFrames(r.transcript, "tapped INPUT_BUTTON_TOP"), std::vector<long>{});
  // One frame after the lift for the bot's press and one more for its release.
  EXPECT_EQ(logFrames(r.transcript, "tapped INPUT_BUTTON_UNDER"), std::vector<long>{ok[0] + 2})
      << "the second attack, low, is the one answered";
}

TEST_F(RunnerTest, ADuelGuardButtonItCannotTouchFailsTheRunningLine) {
  Outcome r = run("tap DUEL\ntap INPUT_BUTTON_OK\nduel-guard 0\nwait 3\n", {}, true);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("line 4: duel-guard cannot press INPUT_BUTTON_UNDER: covered by an ad"), std::string::npos)
      << r.err;
}

TEST_F(RunnerTest, ScriptThatCannotBeReadExitsWithTwo) {
  // Status 2 sets a script that cannot be read apart from status 1, a line that ran and failed.
  // The message still names the offending line.
  Outcome r = run("wait 1\nfly away\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("line 2:"), std::string::npos) << r.err;
}

TEST_F(RunnerTest, QuitEndsTheRunWithSuccess) {
  // The second line would fail with status 1 if it ran, so a status of 0 shows that quitting skips
  // the rest of the script.
  Outcome r = run("tap QUIT\nexpect log \"never written\"\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.transcript.find("\"quit\":true"), std::string::npos);
}

TEST_F(RunnerTest, ExpectSaveReadsTheProgressStore) {
  std::string path = (dir_ / "progress.sqlite").string();
  {
    // The inner scope ends the use of the store before the runs below open the same file.
    Log log;
    auto s = SqliteStore::open(path, log);
    s.store->setInt("check", 1);
    s.store->setFloat("data_volume", 1.0f);
  }
  // The way a number is written picks its kind: 1 is an int and 1.0 a float. Kind and value must
  // both match, so "data_volume 1" fails below although the stored float equals 1.
  EXPECT_EQ(run("expect save check 1\nexpect save data_volume 1.0\n", path).status, 0);
  Outcome kind = run("expect save data_volume 1\n", path);
  EXPECT_EQ(kind.status, 1);
  EXPECT_NE(kind.err.find("data_volume holds the float 1, not the int 1"), std::string::npos) << kind.err;
  Outcome value = run("expect save check 2\n", path);
  EXPECT_NE(value.err.find("check holds the int 1, not the int 2"), std::string::npos) << value.err;
}

TEST_F(RunnerTest, SameScriptGivesTheSameTranscript) {
  const std::string script = "tap INPUT_BUTTON_OK\nwait 1\ntap INPUT_BUTTON_OK\n";
  // Both runs write to the same path; the comparison works because each Outcome holds its own copy
  // of the text. Anything in the transcript that depends on real time would break it.
  Outcome a = run(script), b = run(script);
  EXPECT_EQ(a.transcript, b.transcript);
  // Two missing transcripts would also be equal, so the text must not be empty.
  EXPECT_FALSE(a.transcript.empty());
}

}  // namespace
}  // namespace escape
