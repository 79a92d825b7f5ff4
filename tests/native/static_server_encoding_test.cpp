// Compressed copies beside the files (FILE.br, FILE.gz, written by the web build) and caching:
// a copy is sent only to a request that accepts its coding, with Content-Encoding and Vary set;
// entity tags tell the forms apart and make a current copy a 304.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "native/static_server.h"
#include "static_server_support.h"

namespace escape {
namespace {

namespace fs = std::filesystem;
using server_testing::RawResponse;
using server_testing::rawRequest;
using server_testing::requestLine;
using server_testing::RunningServer;
using server_testing::TempFolder;
using server_testing::writeFile;

constexpr std::string_view kScript = "function openDoor() { return 'ドア'; }\n";
// The copies' bytes are not compressed: the server sends them as they are and never decodes them.
constexpr std::string_view kGzipCopy = "GZIP-COPY";
constexpr std::string_view kBrotliCopy = "BROTLI-COPY";

// root/game.js          with game.js.br and game.js.gz
//      data.txt         with data.txt.gz only
//      plain.txt        without copies
//      stale.js         with a stale.js.gz older than it (left from an earlier build)
//      linked.js        with linked.js.gz, a link to a file outside the root
class StaticServerEncodingTest : public ::testing::Test {
 protected:
  StaticServerEncodingTest() {
    const fs::path root = temp_.path() / "root";
    writeFile(root / "game.js", kScript);
    writeFile(root / "game.js.gz", kGzipCopy);
    writeFile(root / "game.js.br", kBrotliCopy);
    writeFile(root / "data.txt", "data");
    writeFile(root / "data.txt.gz", kGzipCopy);
    writeFile(root / "plain.txt", "plain");
    writeFile(root / "stale.js", kScript);
    writeFile(root / "stale.js.gz", kGzipCopy);
    fs::last_write_time(root / "stale.js.gz", fs::last_write_time(root / "stale.js") - std::chrono::hours(1));
    writeFile(temp_.path() / "outside.gz", kGzipCopy);
    writeFile(root / "linked.js", kScript);
    fs::create_symlink("../outside.gz", root / "linked.js.gz");
    server_ = std::make_unique<RunningServer>(root);
  }

  RawResponse request(const std::string& method, const std::string& path, const std::string& fields) {
    return rawRequest(server_->port(), requestLine(method, path, fields));
  }
  RawResponse get(const std::string& path, std::optional<std::string> acceptEncoding) {
    return request("GET", path, acceptEncoding ? "Accept-Encoding: " + *acceptEncoding + "\r\n" : "");
  }

  TempFolder temp_;
  std::unique_ptr<RunningServer> server_;
};

TEST_F(StaticServerEncodingTest, SendsACompressedCopyOnlyWhenItsCodingIsAccepted) {
  struct Case {
    std::optional<std::string> accept;  // nullopt: no Accept-Encoding at all
    std::string_view body;
    std::string encoding;  // empty: no Content-Encoding
  };
  const std::vector<Case> cases = {
      {std::nullopt, kScript, ""},
      {"", kScript, ""},
      {"identity", kScript, ""},
      {"deflate", kScript, ""},
      {"gzip", kGzipCopy, "gzip"},
      {"GZIP", kGzipCopy, "gzip"},
      {"x-gzip", kGzipCopy, "gzip"},
      {"gzip, deflate, br", kBrotliCopy, "br"},
      {"br;q=0, gzip", kGzipCopy, "gzip"},
      {"gzip;q=1, br;q=0.5", kGzipCopy, "gzip"},
      {"gzip;q=0", kScript, ""},
      {"gzip;q=0, br;q=0", kScript, ""},
      {"*", kBrotliCopy, "br"},
      {"*;q=0", kScript, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.accept.value_or("(none)"));
    const RawResponse res = get("/game.js", c.accept);
    EXPECT_EQ(res.status, 200) << res.head;
    EXPECT_EQ(res.body, c.body);
    EXPECT_EQ(res.field("Content-Encoding"), c.encoding);
    EXPECT_EQ(res.field("Content-Length"), std::to_string(c.body.size()));
    EXPECT_EQ(res.field("Content-Type"), "text/javascript; charset=utf-8");
    EXPECT_EQ(res.field("Vary"), "Accept-Encoding");
  }
}

TEST_F(StaticServerEncodingTest, SendsTheFileItselfWhereNoSoundCopyIsBesideIt) {
  struct Case {
    std::string path;
    std::string body;
    std::string encoding;
    bool varies;
  };
  const std::vector<Case> cases = {
      {"/data.txt", std::string(kGzipCopy), "gzip", true},
      {"/plain.txt", "plain", "", false},
      {"/stale.js", std::string(kScript), "", false},
      {"/linked.js", std::string(kScript), "", false},  // the copy lies outside the root
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const RawResponse res = get(c.path, "br, gzip");
    EXPECT_EQ(res.status, 200) << res.head;
    EXPECT_EQ(res.body, c.body);
    EXPECT_EQ(res.field("Content-Encoding"), c.encoding);
    EXPECT_EQ(res.hasField("Vary"), c.varies);
  }
}

TEST_F(StaticServerEncodingTest, HeadAndRangesSeeTheCopyThatGetWouldSend) {
  const RawResponse head = request("HEAD", "/game.js", "Accept-Encoding: gzip\r\n");
  EXPECT_EQ(head.status, 200) << head.head;
  EXPECT_EQ(head.field("Content-Encoding"), "gzip");
  EXPECT_EQ(head.field("Content-Length"), std::to_string(kGzipCopy.size()));
  EXPECT_EQ(head.body, "");

  const RawResponse part = request("GET", "/game.js", "Accept-Encoding: gzip\r\nRange: bytes=0-3\r\n");
  EXPECT_EQ(part.status, 206) << part.head;
  EXPECT_EQ(part.field("Content-Encoding"), "gzip");
  EXPECT_EQ(part.field("Content-Range"), "bytes 0-3/" + std::to_string(kGzipCopy.size()));
  EXPECT_EQ(part.body, kGzipCopy.substr(0, 4));
}

TEST_F(StaticServerEncodingTest, AnswersACurrentCopyWith304) {
  const std::string plainTag = get("/game.js", std::nullopt).field("ETag");
  const std::string gzipTag = get("/game.js", "gzip").field("ETag");
  const std::string brotliTag = get("/game.js", "br").field("ETag");
  ASSERT_FALSE(plainTag.empty());
  EXPECT_NE(plainTag, gzipTag);
  EXPECT_NE(gzipTag, brotliTag);

  struct Case {
    std::string fields;
    int status;
  };
  const std::vector<Case> cases = {
      {"If-None-Match: " + plainTag + "\r\n", 304},
      {"If-None-Match: W/" + plainTag + "\r\n", 304},
      {"If-None-Match: \"other\", " + plainTag + "\r\n", 304},
      {"If-None-Match: *\r\n", 304},
      {"If-None-Match: \"other\"\r\n", 200},
      // The tag of the gzip copy does not stand for the file itself.
      {"If-None-Match: " + gzipTag + "\r\n", 200},
      {"If-None-Match: " + gzipTag + "\r\nAccept-Encoding: gzip\r\n", 304},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    const RawResponse res = request("GET", "/game.js", c.fields);
    EXPECT_EQ(res.status, c.status) << res.head;
    if (c.status == 304) {
      EXPECT_EQ(res.body, "");
      EXPECT_FALSE(res.hasField("Content-Length"));
      EXPECT_FALSE(res.field("ETag").empty());
      EXPECT_EQ(res.field("Cache-Control"), "no-cache");
      EXPECT_EQ(res.field("Vary"), "Accept-Encoding");
    }
  }

  // A file changed since gets its new bytes for the old tag.
  writeFile(temp_.path() / "root" / "game.js", "function openDoor() { return 'open'; }\n");
  const RawResponse changed = request("GET", "/game.js", "If-None-Match: " + plainTag + "\r\n");
  EXPECT_EQ(changed.status, 200) << changed.head;
  EXPECT_NE(changed.field("ETag"), plainTag);
}

TEST_F(StaticServerEncodingTest, LogsTheBytesOfTheCopySent) {
  get("/game.js", "gzip");
  request("GET", "/game.js", "If-None-Match: *\r\n");
  server_->stop();
  EXPECT_THAT(server_->logLines(), ::testing::ElementsAre("GET /game.js 200 " + std::to_string(kGzipCopy.size()),
                                                          "GET /game.js 304 0"));
}

}  // namespace
}  // namespace escape
