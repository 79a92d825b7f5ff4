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

struct Outcome {
  int status;
  std::string err;
  std::string transcript;
};

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("runner-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  Outcome run(const std::string& script, std::string savePath = {}) {
    Options o;
    o.assetsDir = std::string(ESCAPE_FIXTURES_DIR) + "/headless/assets";
    o.dataHost = "127.0.0.1:1";
    o.transcriptPath = (dir_ / "transcript.jsonl").string();
    o.shotsDir = (dir_ / "shots").string();
    o.savePath = std::move(savePath);
    HeadlessGame game;
    game.registerComponents = [](ComponentRegistry& r) { r.add<testing::TapLogger>("TapLogger"); };
    std::ostringstream err;
    int status = runHeadless(o, script, game, err);
    std::ifstream in(o.transcriptPath);
    std::stringstream t;
    t << in.rdbuf();
    return {status, err.str(), t.str()};
  }

  std::filesystem::path dir_;
};

TEST_F(RunnerTest, TapGoesThroughTheRealInputPath) {
  Outcome r = run("tap INPUT_BUTTON_OK\nexpect log \"tapped INPUT_BUTTON_OK\"\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.transcript.find("\"log\":\"tapped INPUT_BUTTON_OK\""), std::string::npos) << r.transcript;
}

TEST_F(RunnerTest, PressMoveReleaseOneFrameEach) {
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
  };
  for (const auto& c : cases) {
    Outcome r = run(c.script);
    EXPECT_EQ(r.status, 1) << c.script;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << "\n got: " << r.err;
  }
}

TEST_F(RunnerTest, ChecksThatHold) {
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

TEST_F(RunnerTest, ScriptThatCannotBeReadExitsWithTwo) {
  Outcome r = run("wait 1\nfly away\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("line 2:"), std::string::npos) << r.err;
}

TEST_F(RunnerTest, QuitEndsTheRunWithSuccess) {
  Outcome r = run("tap QUIT\nexpect log \"never written\"\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.transcript.find("\"quit\":true"), std::string::npos);
}

TEST_F(RunnerTest, ExpectSaveReadsTheProgressStore) {
  std::string path = (dir_ / "progress.sqlite").string();
  {
    Log log;
    auto s = SqliteStore::open(path, log);
    s.store->setInt("check", 1);
    s.store->setFloat("data_volume", 1.0f);
  }
  EXPECT_EQ(run("expect save check 1\nexpect save data_volume 1.0\n", path).status, 0);
  Outcome kind = run("expect save data_volume 1\n", path);
  EXPECT_EQ(kind.status, 1);
  EXPECT_NE(kind.err.find("data_volume holds the float 1, not the int 1"), std::string::npos) << kind.err;
  Outcome value = run("expect save check 2\n", path);
  EXPECT_NE(value.err.find("check holds the int 1, not the int 2"), std::string::npos) << value.err;
}

TEST_F(RunnerTest, SameScriptGivesTheSameTranscript) {
  const std::string script = "tap INPUT_BUTTON_OK\nwait 1\ntap INPUT_BUTTON_OK\n";
  Outcome a = run(script), b = run(script);
  EXPECT_EQ(a.transcript, b.transcript);
  EXPECT_FALSE(a.transcript.empty());
}

}  // namespace
}  // namespace escape
