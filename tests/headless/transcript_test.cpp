// Transcript lines: exact bytes (replays are compared byte for byte) and the writer's flushing.
#include "headless/transcript.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace escape {
namespace {

using nlohmann::ordered_json;

// Covers how numbers, strings and nested objects are written; a change in any of these bytes would
// make recorded transcripts differ.
TEST(TranscriptLine, ExactBytes) {
  struct Case {
    std::int64_t frame;
    double t;
    std::string member;
    // The ordered type keeps members in the order they were inserted, which is why the message row
    // expects to, op, arg and not the alphabetical order.
    ordered_json value;
    std::string line;
  };
  // Times are rounded to six decimals and lose trailing zeros: 1.0 / 60 gives 0.016667, 0.1 + 0.2
  // gives 0.3, and 1.0 gives 1. Negative zero and -1e-9 both come out as 0 without a sign. The
  // frame 9007199254740993 is 2^53 + 1, which a double cannot hold, so frames must stay integers
  // throughout. A byte that is not UTF-8 becomes the replacement character EF BF BD instead of an
  // error.
  const std::vector<Case> cases = {
      {0, 0.0, "state", 1, R"({"frame":0,"t":0,"state":1})"},
      {1, 1.0 / 60, "log", "起動しました", R"({"frame":1,"t":0.016667,"log":"起動しました"})"},
      {60, 1.0, "quit", true, R"({"frame":60,"t":1,"quit":true})"},
      {18, 0.1 + 0.2, "state", 2, R"({"frame":18,"t":0.3,"state":2})"},
      {7, 1.0 / 3, "state", 2, R"({"frame":7,"t":0.333333,"state":2})"},
      {7, 2.0 / 3, "state", 2, R"({"frame":7,"t":0.666667,"state":2})"},
      {0, -0.0, "state", 0, R"({"frame":0,"t":0,"state":0})"},
      {0, -1e-9, "state", 0, R"({"frame":0,"t":0,"state":0})"},
      {5184000, 86400.0 + 1.0 / 60, "link", "https://example.org/?a=1&b=2",
       R"({"frame":5184000,"t":86400.016667,"link":"https://example.org/?a=1&b=2"})"},
      {9007199254740993, 1.5, "state", 1, R"({"frame":9007199254740993,"t":1.5,"state":1})"},
      {2, 0.5, "log", "say \"hi\"\nback\\slash\t",
       R"({"frame":2,"t":0.5,"log":"say \"hi\"\nback\\slash\t"})"},
      {2, 0.5, "log", "bad \xff byte", "{\"frame\":2,\"t\":0.5,\"log\":\"bad \xEF\xBF\xBD byte\"}"},
      {3, 0.05, "message", ordered_json{{"to", "System/Hub"}, {"op", "open"}, {"arg", 3}},
       R"({"frame":3,"t":0.05,"message":{"to":"System/Hub","op":"open","arg":3}})"},
      {3, 0.05, "sound", ordered_json{{"kind", "se"}, {"num", 4}, {"channel", 1}},
       R"({"frame":3,"t":0.05,"sound":{"kind":"se","num":4,"channel":1}})"},
      {4, 0.066667, "notify", ordered_json{{"op", "schedule"}, {"delay", 3600.5}, {"text", "鍵"}},
       R"({"frame":4,"t":0.066667,"notify":{"op":"schedule","delay":3600.5,"text":"鍵"}})"},
      {4, 0.25, "analytics", ordered_json{{"event", "clear"}, {"data", ordered_json::object()}},
       R"({"frame":4,"t":0.25,"analytics":{"event":"clear","data":{}}})"},
  };
  for (const Case& k : cases) EXPECT_EQ(transcriptLine(k.frame, k.t, k.member, k.value), k.line) << k.line;
}

// Plain nlohmann::json sorts its keys, so text and file were already swapped before the call. A
// caller that needs its own order has to build an ordered_json.
TEST(TranscriptLine, PlainJsonObjectsComeSortedByKey) {
  const nlohmann::json share = {{"text", "脱出!"}, {"file", "share.png"}};
  EXPECT_EQ(transcriptLine(9, 0.15, "share", share),
            R"({"frame":9,"t":0.15,"share":{"file":"share.png","text":"脱出!"}})");
}

TEST(TranscriptLine, ReadsBackWithFrameAndTFirst) {
  const std::string line = transcriptLine(120, 2.0, "log", "x");
  // Parsed as ordered_json because the plain type would sort the keys to frame, log, t and hide
  // the order in the file.
  const ordered_json j = ordered_json::parse(line);
  std::vector<std::string> keys;
  for (const auto& [key, value] : j.items()) keys.push_back(key);
  // The extra parentheses keep the preprocessor from splitting the braced list at its commas.
  EXPECT_EQ(keys, (std::vector<std::string>{"frame", "t", "log"}));
  EXPECT_EQ(j["frame"], 120);
  EXPECT_DOUBLE_EQ(j["t"].get<double>(), 2.0);
}

// A file under the test temp folder that no parallel test shares, removed afterwards.
class TranscriptFile : public ::testing::Test {
 protected:
  // Only makes up the name and creates no file. The test name separates the tests and the process
  // id separates runs at the same time.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::path(::testing::TempDir()) /
            ("transcript_" + std::string(info->name()) + "_" + std::to_string(::getpid()) + ".jsonl");
  }
  // remove does not throw when there is no such file, which is the case after a test that never
  // created it.
  void TearDown() override { std::filesystem::remove(path_); }

  // Opens the file afresh on each call, so it sees just what has left the writer's own buffer. A
  // missing file reads as empty too.
  std::string read() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::filesystem::path path_;
};

TEST_F(TranscriptFile, EachLineIsOnDiskAsSoonAsWritten) {
  {
    // The inner block closes this stream, so the old text is really in the file before the writer
    // opens it.
    std::ofstream old(path_);
    old << "left over from an earlier run\n";
  }
  TranscriptWriter writer(path_.string());
  EXPECT_EQ(read(), "");  // emptied
  // The writer stays open during the reads below, so a line shows up only if write itself flushes
  // it.
  writer.write(0, 0.0, "state", 1);
  EXPECT_EQ(read(), "{\"frame\":0,\"t\":0,\"state\":1}\n");
  writer.write(1, 1.0 / 60, "log", "読み込み完了");
  EXPECT_EQ(read(),
            "{\"frame\":0,\"t\":0,\"state\":1}\n"
            "{\"frame\":1,\"t\":0.016667,\"log\":\"読み込み完了\"}\n");
}

TEST_F(TranscriptFile, UnopenablePathNamesItself) {
  // path_ does not exist, so neither do the folders below it, and the open must fail.
  const std::string bad = (path_ / "no" / "such" / "dir.jsonl").string();
  try {
    TranscriptWriter writer(bad);
    FAIL() << "opened " << bad;
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
  }
}

TEST(TranscriptWriter, FailedWriteIsAnError) {
  // /dev/full is a Linux device that opens normally but refuses data as if the disk were full.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // Stands outside the try block: opening must succeed, and the error must come from write.
  TranscriptWriter writer("/dev/full");
  try {
    writer.write(0, 0.0, "state", 1);
    FAIL() << "a write to /dev/full succeeded";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/dev/full"), std::string::npos) << e.what();
  }
}

TEST(TranscriptWriter, DashWritesStandardOutput) {
  ::testing::internal::CaptureStdout();
  {
    TranscriptWriter writer("-");
    writer.write(3, 0.05, "quit", true);
  }
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "{\"frame\":3,\"t\":0.05,\"quit\":true}\n");
}

}  // namespace
}  // namespace escape
