// Range requests to StaticServer: one byte range gets 206 and those bytes, a range past the end
// gets 416, and whatever is not answered as a range gets the whole file with 200 (never a piece
// that a client could keep as the whole file).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "native/static_server.h"
#include "static_server_support.h"

namespace escape {
namespace {

using server_testing::RawResponse;
using server_testing::rawRequest;
using server_testing::requestLine;
using server_testing::RunningServer;
using server_testing::TempFolder;
using server_testing::writeFile;
using ::testing::HasSubstr;

// 100 bytes, each its own value, so that a body shows which bytes it holds.
std::string hundredBytes() {
  std::string bytes(100, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i + 1);
  return bytes;
}

class StaticServerRangeTest : public ::testing::Test {
 protected:
  StaticServerRangeTest() {
    writeFile(temp_.path() / "clip.ogg", hundredBytes());
    writeFile(temp_.path() / "empty.txt", "");
    server_ = std::make_unique<RunningServer>(temp_.path());
  }

  RawResponse get(const std::string& fields, const std::string& path = "/clip.ogg") {
    return rawRequest(server_->port(), requestLine("GET", path, fields));
  }

  TempFolder temp_;
  std::unique_ptr<RunningServer> server_;
};

TEST_F(StaticServerRangeTest, AnswersOneRangeWith206AndJustThoseBytes) {
  struct Case {
    std::string range;
    std::size_t first;
    std::size_t last;
  };
  const std::vector<Case> cases = {
      {"bytes=10-19", 10, 19}, {"bytes=0-0", 0, 0},   {"bytes=90-", 90, 99},
      {"bytes=95-500", 95, 99}, {"bytes=-5", 95, 99}, {"bytes=-500", 0, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    const RawResponse res = get("Range: " + c.range + "\r\n");
    EXPECT_EQ(res.status, 206) << res.head;
    EXPECT_EQ(res.field("Content-Range"),
              "bytes " + std::to_string(c.first) + "-" + std::to_string(c.last) + "/100");
    EXPECT_EQ(res.field("Content-Length"), std::to_string(c.last - c.first + 1));
    EXPECT_EQ(res.field("Content-Type"), "audio/ogg");
    EXPECT_TRUE(res.body == hundredBytes().substr(c.first, c.last - c.first + 1));
  }
}

TEST_F(StaticServerRangeTest, RefusesARangePastTheEndWith416) {
  for (const std::string range : {"bytes=100-", "bytes=100-200", "bytes=5000-", "bytes=-0"}) {
    SCOPED_TRACE(range);
    const RawResponse res = get("Range: " + range + "\r\n");
    EXPECT_EQ(res.status, 416) << res.head;
    EXPECT_EQ(res.field("Content-Range"), "bytes */100");
    EXPECT_EQ(res.field("Content-Length"), std::to_string(res.body.size()));
    EXPECT_THAT(res.body, HasSubstr(range));
  }
}

TEST_F(StaticServerRangeTest, SendsTheWholeFileForRangesItDoesNotAnswer) {
  // Several ranges, unreadable ones and other units: HTTP lets the server send it all instead.
  for (const std::string range : {"bytes=0-1,5-6", "bytes=0-9, 20-29, 40-", "bytes=20-10", "items=0-5",
                                  "bytes=abc", "bytes="}) {
    SCOPED_TRACE(range);
    const RawResponse res = get("Range: " + range + "\r\n");
    EXPECT_EQ(res.status, 200) << res.head;
    EXPECT_FALSE(res.hasField("Content-Range"));
    EXPECT_EQ(res.field("Accept-Ranges"), "bytes");
    EXPECT_TRUE(res.body == hundredBytes());
  }
  const RawResponse empty = get("Range: bytes=0-\r\n", "/empty.txt");
  EXPECT_EQ(empty.status, 200) << empty.head;
  EXPECT_EQ(empty.field("Content-Length"), "0");
}

TEST_F(StaticServerRangeTest, IfRangeGetsThePartOnlyOfTheBytesItNames) {
  const std::string tag = get("").field("ETag");
  ASSERT_FALSE(tag.empty());
  struct Case {
    std::string ifRange;
    int status;
  };
  const std::vector<Case> cases = {
      {tag, 206},
      {"\"some-older-tag\"", 200},
      {"W/" + tag, 200},  // a weak tag cannot promise the same bytes
      {"Wed, 23 Dec 2026 10:00:00 GMT", 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ifRange);
    const RawResponse res = get("Range: bytes=10-19\r\nIf-Range: " + c.ifRange + "\r\n");
    EXPECT_EQ(res.status, c.status) << res.head;
    EXPECT_EQ(res.body.size(), c.status == 206 ? 10u : 100u);
  }
}

TEST_F(StaticServerRangeTest, HeadIgnoresRange) {
  const RawResponse res = rawRequest(server_->port(), requestLine("HEAD", "/clip.ogg", "Range: bytes=10-19\r\n"));
  EXPECT_EQ(res.status, 200) << res.head;
  EXPECT_EQ(res.field("Content-Length"), "100");
  EXPECT_EQ(res.body, "");
}

}  // namespace
}  // namespace escape
