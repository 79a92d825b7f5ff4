// Connections to StaticServer: kept alive and pipelined requests, requests it cannot read, and
// the limits that keep slow, idle or greedy clients from holding it up (a deadline for each
// request, a stall limit for each answer, a cap on connections), down to a normal request still
// answered while a thousand clients idle and two hundred trickle.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "native/static_server.h"
#include "static_server_support.h"

namespace escape {
namespace {

namespace fs = std::filesystem;
using server_testing::RawConnection;
using server_testing::RawResponse;
using server_testing::rawRequest;
using server_testing::requestLine;
using server_testing::RunningServer;
using server_testing::TempFolder;
using server_testing::writeFile;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

constexpr std::string_view kPage = "<h1>front room</h1>";

// "GET path" as a request that keeps the connection open.
std::string keptAlive(const std::string& method, const std::string& path) {
  return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

class StaticServerConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(temp_.path() / "index.html", kPage);
    writeFile(temp_.path() / "b.txt", "bee");
  }
  // Starts the server with limits (the defaults unless told).
  RunningServer& serve(ServerLimits limits = {}) {
    server_ = std::make_unique<RunningServer>(temp_.path(), limits);
    return *server_;
  }

  TempFolder temp_;
  std::unique_ptr<RunningServer> server_;
};

TEST_F(StaticServerConnectionTest, AnswersPipelinedRequestsInOrderOnOneConnection) {
  RawConnection connection(serve().port());
  connection.send(keptAlive("GET", "/index.html") + keptAlive("HEAD", "/b.txt") + keptAlive("GET", "/missing") +
                  "\r\n" + keptAlive("GET", "/b.txt"));
  const RawResponse first = connection.readResponse();
  const RawResponse second = connection.readResponse(true);
  const RawResponse third = connection.readResponse();
  const RawResponse fourth = connection.readResponse();
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(first.body, kPage);
  EXPECT_EQ(second.status, 200);
  EXPECT_EQ(second.field("Content-Length"), "3");
  EXPECT_EQ(third.status, 404);
  EXPECT_EQ(fourth.status, 200);
  EXPECT_EQ(fourth.body, "bee");

  // Still open for one more.
  connection.send(keptAlive("GET", "/index.html"));
  EXPECT_EQ(connection.readResponse().body, kPage);
}

TEST_F(StaticServerConnectionTest, KeepsAConnectionOpenOnlyWhereTheVersionAndFieldsSaySo) {
  struct Case {
    std::string request;
    bool closes;
  };
  const std::vector<Case> cases = {
      {"GET /b.txt HTTP/1.1\r\n\r\n", false},
      {"GET /b.txt HTTP/1.1\r\nConnection: close\r\n\r\n", true},
      {"GET /b.txt HTTP/1.1\r\nConnection: Upgrade, Close\r\n\r\n", true},
      {"GET /b.txt HTTP/1.0\r\n\r\n", true},
      {"GET /b.txt HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", false},
  };
  serve();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    RawConnection connection(server_->port());
    connection.send(c.request);
    const RawResponse res = connection.readResponse();
    EXPECT_EQ(res.status, 200) << res.head;
    EXPECT_EQ(res.body, "bee");
    EXPECT_EQ(res.hasField("Connection"), c.closes || c.request.find("HTTP/1.0") != std::string::npos);
    if (c.closes) {
      EXPECT_EQ(res.field("Connection"), "close");
      EXPECT_TRUE(connection.closedWithin(5s));
    } else {
      connection.send(keptAlive("GET", "/index.html"));
      EXPECT_EQ(connection.readResponse().body, kPage);
    }
  }
}

TEST_F(StaticServerConnectionTest, ReadsPastABodyThatComesInPieces) {
  RawConnection connection(serve().port());
  connection.send("POST /index.html HTTP/1.1\r\nContent-Length: 10\r\n\r\n01234");
  std::this_thread::sleep_for(50ms);
  connection.send("56789" + keptAlive("GET", "/b.txt"));
  const RawResponse refused = connection.readResponse();
  EXPECT_EQ(refused.status, 405) << refused.head;
  EXPECT_EQ(refused.field("Allow"), "GET, HEAD");
  const RawResponse next = connection.readResponse();
  EXPECT_EQ(next.status, 200) << next.head;
  EXPECT_EQ(next.body, "bee");
}

TEST_F(StaticServerConnectionTest, AnswersRequestsItCannotServe) {
  struct Case {
    std::string request;
    int status;
    bool closes = true;  // false: the request was read whole, the connection stays in step
  };
  const std::vector<Case> cases = {
      {"GARBAGE\r\n\r\n", 400},
      {"GET / HTTP/2.0\r\n\r\n", 505},
      {"GET / HTTP/1.1\r\nBad Name: x\r\n\r\n", 400},
      {"POST / HTTP/1.1\r\nContent-Length: ten\r\n\r\n", 400},
      {"POST / HTTP/1.1\r\nContent-Length: 2000000\r\n\r\n", 413},
      {"GET /" + std::string(20000, 'a') + " HTTP/1.1\r\n\r\n", 431},
      {"GET / HTTP/1.1\r\nX-Long: " + std::string(20000, 'a') + "\r\n\r\n", 431},
      {"GET / HTTP/1.1\r\nX-Never-Ends: " + std::string(20000, 'a'), 431},
      // A body whose end cannot be found: answered, then the connection ends.
      {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 405},
      // A client waiting for "100 Continue" gets the answer at once, and sends no body here.
      {"POST / HTTP/1.1\r\nContent-Length: 5\r\nExpect: 100-continue\r\n\r\n", 405},
      {"GET /%zz HTTP/1.1\r\n\r\n", 400, false},
  };
  serve();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request.substr(0, 60));
    RawConnection connection(server_->port());
    connection.send(c.request);
    const RawResponse res = connection.readResponse();
    EXPECT_EQ(res.status, c.status) << res.head;
    EXPECT_EQ(res.field("Cache-Control"), "no-store");
    EXPECT_EQ(res.field("Connection"), c.closes ? "close" : "");
    if (c.closes) {
      EXPECT_TRUE(connection.closedWithin(5s));
    } else {
      connection.send(keptAlive("GET", "/b.txt"));
      EXPECT_EQ(connection.readResponse().body, "bee");
    }
  }
  server_->stop();
  EXPECT_THAT(server_->log(), HasSubstr("- - 400 "));
  EXPECT_THAT(server_->log(), HasSubstr("GET /%zz 400 "));
}

TEST_F(StaticServerConnectionTest, GivesARequestTricklingPastItsTime408) {
  ServerLimits limits;
  limits.requestTime = 300ms;
  RawConnection connection(serve(limits).port());
  // One byte every 50 ms: each read comes soon after the last, but the head as a whole is late.
  const std::string slow = "GET /index.html HTTP/1.1\r\nX-Slow: " + std::string(200, 'a');
  const auto start = std::chrono::steady_clock::now();
  RawResponse res;
  for (const char byte : slow) {
    connection.send(std::string(1, byte));
    res = connection.readResponse(false, 50ms);
    if (res.status != 0) break;
  }
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_EQ(res.status, 408) << "after " << took.count() << " ms: " << res.head;
  EXPECT_EQ(res.field("Connection"), "close");
  EXPECT_TRUE(connection.closedWithin(5s));
}

TEST_F(StaticServerConnectionTest, ClosesIdleConnectionsWithoutAWord) {
  ServerLimits limits;
  limits.requestTime = 300ms;
  serve(limits);
  RawConnection silent(server_->port());
  RawConnection answered(server_->port());
  answered.send(keptAlive("GET", "/b.txt"));
  EXPECT_EQ(answered.readResponse().body, "bee");
  for (RawConnection* connection : {&silent, &answered}) {
    EXPECT_EQ(connection->readToClose(5s), "");
    EXPECT_TRUE(connection->closed());
  }
}

TEST_F(StaticServerConnectionTest, CutsOffAClientThatStopsTakingItsAnswer) {
  ServerLimits limits;
  limits.sendStall = 300ms;
  // Far more than the sockets' buffers hold; sparse, so it costs no disk.
  constexpr std::uintmax_t kSize = 256ull * 1024 * 1024;
  {
    std::ofstream create(temp_.path() / "big.bin");
  }
  fs::resize_file(temp_.path() / "big.bin", kSize);
  serve(limits);
  RawConnection connection(server_->port(), 4096);
  connection.send(requestLine("GET", "/big.bin"));
  std::this_thread::sleep_for(1500ms);  // takes nothing, well past the stall limit
  const std::string received = connection.readToClose(5s);
  EXPECT_TRUE(connection.closed());
  EXPECT_LT(received.size(), kSize);
  EXPECT_THAT(received, HasSubstr("HTTP/1.1 200 OK\r\n"));
  server_->stop();
  const std::vector<std::string> lines = server_->logLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], ::testing::StartsWith("GET /big.bin 200 "));
  EXPECT_NE(lines[0], "GET /big.bin 200 " + std::to_string(kSize));
}

TEST_F(StaticServerConnectionTest, AtItsCapDropsTheConnectionWaitingLongest) {
  ServerLimits limits;
  limits.maxConnections = 3;
  serve(limits);
  RawConnection oldest(server_->port());
  std::this_thread::sleep_for(100ms);
  RawConnection partial(server_->port());
  partial.send("GET /b.txt HTTP/1.1\r\n");
  std::this_thread::sleep_for(100ms);
  RawConnection newest(server_->port());
  std::this_thread::sleep_for(100ms);

  const RawResponse res = rawRequest(server_->port(), requestLine("GET", "/index.html"));
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(res.body, kPage);
  EXPECT_TRUE(oldest.closedWithin(5s));
  partial.send("\r\n");
  EXPECT_EQ(partial.readResponse().body, "bee");
}

// One client at its cap: its connection waiting longest makes room for its newcomer; when all of
// its connections are being answered, the newcomer is turned away; another client is not
// affected either way.
TEST_F(StaticServerConnectionTest, AClientAtItsCapMakesRoomOrIsTurnedAwayAndOthersAreNot) {
  ServerLimits limits;
  limits.maxPerAddress = 2;
  limits.sendBuffer = 4096;
  // Far more than the sockets' buffers hold; sparse, so it costs no disk.
  {
    std::ofstream create(temp_.path() / "big.bin");
  }
  fs::resize_file(temp_.path() / "big.bin", 64ull * 1024 * 1024);
  serve(limits);

  RawConnection oldest(server_->port());
  std::this_thread::sleep_for(100ms);
  RawConnection waiting(server_->port());
  std::this_thread::sleep_for(100ms);
  RawConnection newcomer(server_->port());
  EXPECT_TRUE(oldest.closedWithin(5s)) << "the longest waiting makes room";
  newcomer.send(keptAlive("GET", "/b.txt"));
  EXPECT_EQ(newcomer.readResponse().body, "bee");

  // Both places taken by answers the client does not read.
  waiting.send(keptAlive("GET", "/big.bin"));
  newcomer.send(keptAlive("GET", "/big.bin"));
  std::this_thread::sleep_for(200ms);
  RawConnection turnedAway(server_->port());
  EXPECT_TRUE(turnedAway.closedWithin(5s)) << "no place is free for a third";

  RawConnection other(server_->port(), 0, "127.0.0.2");
  other.send(requestLine("GET", "/index.html"));
  EXPECT_EQ(other.readResponse().body, kPage) << "another client is served";
}

// The household defaults bound what connections can hold: a cap on them all, a smaller one for
// each client, and a send buffer per connection that a slow reader cannot grow.
TEST_F(StaticServerConnectionTest, TheDefaultsBoundWhatSlowReadersPin) {
  const ServerLimits limits;
  EXPECT_LE(limits.maxPerAddress * 4, limits.maxConnections) << "one client takes at most a quarter";
  EXPECT_GE(limits.maxPerAddress, 16u) << "a few browser tabs of one phone";
  EXPECT_GT(limits.sendBuffer, 0);
  EXPECT_LE(static_cast<std::size_t>(limits.sendBuffer) * 2 * limits.maxConnections, 64u * 1024 * 1024);
  EXPECT_LE(limits.sendStall, 30s);
}

TEST_F(StaticServerConnectionTest, KeepsAnsweringWhileAThousandIdleAndTwoHundredTrickle) {
  constexpr int kIdle = 1000;
  constexpr int kTrickling = 200;
  // Each connection takes a file on both ends in this process, plus the files being sent.
  const std::size_t files = raiseOpenFileLimit(8192);
  if (files < 2 * (kIdle + kTrickling) + 200) GTEST_SKIP() << "only " << files << " open files allowed";
  // Caps far above a household's, so that every one of them is held: what is measured is the
  // loop over many connections, not the caps.
  ServerLimits limits;
  limits.maxConnections = 4096;
  limits.maxPerAddress = 4096;
  serve(limits);

  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int i = 0; i < kIdle; ++i) idle.push_back(std::make_unique<RawConnection>(server_->port()));
  std::vector<std::unique_ptr<RawConnection>> trickling;
  for (int i = 0; i < kTrickling; ++i) trickling.push_back(std::make_unique<RawConnection>(server_->port()));
  // A request that never ends, a byte every 500 ms on each trickling connection.
  const std::string slow = "GET /index.html HTTP/1.1\r\nX-Slow: " + std::string(100, 'a');
  std::atomic<bool> trickle{true};
  std::size_t sent = 0;  // bytes of slow sent on each; read after the trickler is joined
  std::thread trickler([&] {
    for (; trickle && sent < slow.size(); ++sent) {
      for (auto& connection : trickling) connection->send(slow.substr(sent, 1));
      for (int wait = 0; trickle && wait < 10; ++wait) std::this_thread::sleep_for(50ms);
    }
  });

  // The bound is generous: the fault it guards against held a normal request for ten seconds
  // or more; a loaded two-core machine answers well within it.
  auto slowest = std::chrono::milliseconds(0);
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    RawConnection connection(server_->port());
    connection.send(requestLine("GET", "/index.html"));
    const RawResponse res = connection.readResponse(false, 20s);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    slowest = std::max(slowest, took);
    EXPECT_EQ(res.status, 200) << "request " << i << " after " << took.count() << " ms";
    EXPECT_EQ(res.body, kPage);
    std::this_thread::sleep_for(300ms);
  }
  std::cout << "[ measured ] slowest of 3 requests beside " << kIdle << " idle and " << kTrickling
            << " trickling connections: " << slowest.count() << " ms\n";
  EXPECT_LT(slowest, 5s);

  trickle = false;
  trickler.join();
  // The others were held, not dropped: a trickling request that ends now is answered.
  trickling.front()->send(slow.substr(sent) + "\r\n\r\n");
  EXPECT_EQ(trickling.front()->readResponse().body, kPage);
}

}  // namespace
}  // namespace escape
