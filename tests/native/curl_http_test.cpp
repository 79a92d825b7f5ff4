// CurlHttpClient against real sockets on the loopback: a cpp-httplib server for whole responses,
// and a bare listener that the test drives by hand for servers that stall or answer in parts.
#include "native/curl_http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace escape {
namespace {

using Clock = std::chrono::steady_clock;
// How long any wait may take before the test gives up; far above what loopback needs.
constexpr auto kDeadline = std::chrono::seconds(10);

void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

// Polls client until request is done or the deadline passes; true when done.
bool pollUntilDone(HttpClient& client, const HttpRequest& request) {
  const auto end = Clock::now() + kDeadline;
  while (!request.done() && Clock::now() < end) {
    client.poll();
    pause();
  }
  return request.done();
}

// A cpp-httplib server on a free loopback port, serving from its own thread while it lives.
class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello, room", "text/plain");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    server_.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("oops", "text/plain");
    });
    // A body of N bytes with a Content-Length.
    server_.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "application/octet-stream");
    });
    // A body of N bytes sent chunked, in pieces of 100, so no length is known in advance.
    server_.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      const std::size_t total = std::stoul(req.matches[1]);
      res.set_chunked_content_provider(
          "application/octet-stream", [total](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= total) {
              sink.done();
              return true;
            }
            const std::string piece(std::min<std::size_t>(100, total - offset), 'y');
            return sink.write(piece.data(), piece.size());
          });
    });
    // /hop/N redirects N times (each redirect carrying a body of its own) and then answers.
    server_.Get(R"(/hop/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      const int left = std::stoi(req.matches[1]);
      if (left == 0) return res.set_content("arrived", "text/plain");
      redirect(res, url("/hop/" + std::to_string(left - 1)));
    });
    server_.Get("/loop", [this](const httplib::Request&, httplib::Response& res) {
      redirect(res, url("/loop"));
    });
    server_.Get("/to-ftp", [this](const httplib::Request&, httplib::Response& res) {
      redirect(res, "ftp://127.0.0.1:" + std::to_string(port_) + "/data.json");
    });
    server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      redirect(res, "file:///etc/passwd");
    });
    server_.set_keep_alive_timeout(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() is a no-op until the loop runs, so wait for it before anyone may call stop().
    while (!server_.is_running()) pause();
  }
  ~LoopbackServer() {
    server_.stop();
    thread_.join();
  }

  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  static void redirect(httplib::Response& res, const std::string& location) {
    res.status = 302;
    res.set_header("Location", location);
    res.set_content("moved", "text/plain");
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// A loopback TCP socket bound to a free port. Listening, it queues connections for the test to
// accept by hand (a server that never answers unless told); not listening, it refuses them.
class BareSocket {
 public:
  explicit BareSocket(bool listening) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        (listening && ::listen(fd_, 8) != 0) ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      ADD_FAILURE() << "could not set up a loopback socket";
    port_ = ntohs(address.sin_port);
  }
  ~BareSocket() {
    for (int fd : accepted_) ::close(fd);
    if (fd_ >= 0) ::close(fd_);
  }
  BareSocket(const BareSocket&) = delete;
  BareSocket& operator=(const BareSocket&) = delete;

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  // Accepts the next connection, polling client meanwhile (curl connects only inside poll);
  // -1 when none came before the deadline. The socket is closed with this object.
  int accept(HttpClient& client) {
    const auto end = Clock::now() + kDeadline;
    while (Clock::now() < end) {
      pollfd waiting{fd_, POLLIN, 0};
      if (::poll(&waiting, 1, 0) == 1) {
        const int fd = ::accept(fd_, nullptr, nullptr);
        if (fd >= 0) accepted_.push_back(fd);
        return fd;
      }
      client.poll();
      pause();
    }
    return -1;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::vector<int> accepted_;
};

// Reads from an accepted connection until the request's header ends, polling client meanwhile
// (curl sends only inside poll); what arrived when the peer closed or the deadline passed.
std::string readRequestHead(HttpClient& client, int fd) {
  const auto end = Clock::now() + kDeadline;
  std::string head;
  char buffer[512];
  while (head.find("\r\n\r\n") == std::string::npos && Clock::now() < end) {
    pollfd readable{fd, POLLIN, 0};
    if (::poll(&readable, 1, 0) == 1) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      head.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    client.poll();
    pause();
  }
  return head;
}

// True when the peer of fd closes its end before the deadline (data sent before that is skipped).
bool closedByPeer(int fd) {
  const auto end = Clock::now() + kDeadline;
  char buffer[512];
  while (Clock::now() < end) {
    pollfd readable{fd, POLLIN, 0};
    if (::poll(&readable, 1, 10) == 1) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return true;
    }
  }
  return false;
}

void sendAll(int fd, const std::string& data) {
  ASSERT_EQ(::send(fd, data.data(), data.size(), MSG_NOSIGNAL), static_cast<ssize_t>(data.size()));
}

class CurlHttpTest : public ::testing::Test {
 protected:
  LoopbackServer server_;
  // Declared after the server so its connections close before the server stops.
  CurlHttpClient client_;
};

TEST_F(CurlHttpTest, SuccessGivesBodyStatusAndFullProgress) {
  auto request = client_.get(server_.url("/hello"));
  EXPECT_FALSE(request->done()) << "a request finishes only inside poll()";
  EXPECT_EQ(request->progress(), 0.0f);
  EXPECT_EQ(client_.inFlight(), 1);

  ASSERT_TRUE(pollUntilDone(client_, *request));
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->status(), 200);
  EXPECT_EQ(request->text(), "hello, room");
  EXPECT_EQ(request->progress(), 1.0f);
  EXPECT_EQ(request->url(), server_.url("/hello"));
  EXPECT_EQ(client_.inFlight(), 0);

  // The same client fetches again over its cached connection.
  auto again = client_.get(server_.url("/hello"));
  ASSERT_TRUE(pollUntilDone(client_, *again));
  EXPECT_EQ(again->text(), "hello, room");
}

TEST_F(CurlHttpTest, RedirectsWithinTheLimitAreFollowedToTheLastBody) {
  auto request = client_.get(server_.url("/hop/5"));
  ASSERT_TRUE(pollUntilDone(client_, *request));
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->status(), 200);
  EXPECT_EQ(request->text(), "arrived") << "bodies of the redirects must not leak into the text";
}

TEST_F(CurlHttpTest, FailedResponsesAreErrorsNamingWhatFailed) {
  struct Case {
    std::string path;
    int status;
    std::string error;  // the error starts with this text
  };
  const std::string ftpTarget = "ftp://127.0.0.1:" + std::to_string(server_.port()) + "/data.json";
  const Case cases[] = {
      {"/missing", 404, "HTTP 404 from " + server_.url("/missing")},
      {"/broken", 500, "HTTP 500 from " + server_.url("/broken")},
      {"/loop", 302, "too many redirects (more than 5) from " + server_.url("/loop")},
      {"/hop/6", 302, "too many redirects (more than 5) from " + server_.url("/hop/6")},
      {"/to-ftp", 302, "redirect to an unsupported URL scheme from " + server_.url("/to-ftp")},
      {"/to-file", 302, "redirect to an unsupported URL scheme from " + server_.url("/to-file")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto request = client_.get(server_.url(c.path));
    ASSERT_TRUE(pollUntilDone(client_, *request));
    EXPECT_EQ(request->error().rfind(c.error, 0), 0u) << request->error();
    EXPECT_EQ(request->status(), c.status);
    EXPECT_EQ(request->text(), "") << "a failed request has no text to misread";
    EXPECT_EQ(request->progress(), 1.0f);
  }
  EXPECT_EQ(client_.inFlight(), 0);
}

TEST_F(CurlHttpTest, BodyCapAppliesWithAndWithoutContentLength) {
  struct Case {
    std::size_t cap;
    std::string path;
    bool fits;
  };
  // /bytes announce their length (refused up front); /chunked do not (stopped while arriving).
  const Case cases[] = {
      {1000, "/bytes/1000", true},   {1000, "/bytes/1001", false},
      {1000, "/chunked/1000", true}, {1000, "/chunked/1001", false},
      {1000, "/chunked/5000", false}, {HttpLimits{}.maxBodyBytes, "/chunked/1048577", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " with a cap of " + std::to_string(c.cap));
    CurlHttpClient client(HttpLimits{.maxBodyBytes = c.cap});
    auto request = client.get(server_.url(c.path));
    ASSERT_TRUE(pollUntilDone(client, *request));
    EXPECT_EQ(request->status(), 200);
    if (c.fits) {
      EXPECT_EQ(request->error(), "");
      EXPECT_EQ(request->text().size(), c.cap);
    } else {
      EXPECT_EQ(request->error(), "response larger than " + std::to_string(c.cap) +
                                      " bytes from " + server_.url(c.path));
      EXPECT_TRUE(request->text().empty()) << request->text().size() << " bytes kept";
    }
  }
}

TEST_F(CurlHttpTest, RefusedConnectionCarriesCurlsMessageAndTheUrl) {
  BareSocket closed(/*listening=*/false);
  auto request = client_.get(closed.url("/data.json"));
  ASSERT_TRUE(pollUntilDone(client_, *request));
  EXPECT_NE(request->error().find(closed.url("/data.json")), std::string::npos) << request->error();
  EXPECT_NE(request->error().find(curl_easy_strerror(CURLE_COULDNT_CONNECT)), std::string::npos)
      << request->error();
  EXPECT_EQ(request->status(), 0);
  EXPECT_EQ(client_.inFlight(), 0);
}

TEST_F(CurlHttpTest, UnsupportedSchemesFailAtOnceWithoutATransfer) {
  const std::string urls[] = {"ftp://127.0.0.1/data.json", "file:///etc/passwd",
                              "127.0.0.1/data.json", "httpx://127.0.0.1/", ""};
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    auto request = client_.get(url);
    EXPECT_TRUE(request->done());
    EXPECT_EQ(request->error(), "unsupported URL scheme: " + url);
    EXPECT_EQ(request->status(), 0);
    EXPECT_EQ(request->progress(), 1.0f);
    EXPECT_EQ(client_.inFlight(), 0);
  }
}

TEST_F(CurlHttpTest, ProgressFollowsTheBodyAgainstItsLength) {
  BareSocket peer(/*listening=*/true);
  auto request = client_.get(peer.url("/data.json"));
  const int fd = peer.accept(client_);
  ASSERT_GE(fd, 0);
  ASSERT_NE(readRequestHead(client_, fd).rfind("GET /data.json HTTP/1.1\r\n", 0), std::string::npos);

  sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + std::string(50, 'a'));
  const auto end = Clock::now() + kDeadline;
  while (request->progress() == 0.0f && Clock::now() < end) {
    client_.poll();
    pause();
  }
  EXPECT_FALSE(request->done());
  EXPECT_FLOAT_EQ(request->progress(), 0.5f);

  sendAll(fd, std::string(50, 'b'));
  ASSERT_TRUE(pollUntilDone(client_, *request));
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->text(), std::string(50, 'a') + std::string(50, 'b'));
  EXPECT_EQ(request->progress(), 1.0f);
}

TEST_F(CurlHttpTest, SilentServerKeepsTheRequestOpenUntilItIsDropped) {
  BareSocket silent(/*listening=*/true);
  auto request = client_.get(silent.url("/data.json"));
  const int fd = silent.accept(client_);
  ASSERT_GE(fd, 0);
  ASSERT_FALSE(readRequestHead(client_, fd).empty()) << "the request was never sent";

  // A stalled server must not stall the frame: every poll comes straight back.
  Clock::duration slowest{};
  for (int i = 0; i < 100; ++i) {
    const auto start = Clock::now();
    client_.poll();
    slowest = std::max(slowest, Clock::now() - start);
    pause();
  }
  EXPECT_LT(slowest, std::chrono::milliseconds(500)) << "poll() blocked";
  EXPECT_FALSE(request->done());
  EXPECT_EQ(request->progress(), 0.0f);
  EXPECT_EQ(client_.inFlight(), 1);

  request.reset();
  EXPECT_EQ(client_.inFlight(), 0);
  client_.poll();
  EXPECT_TRUE(closedByPeer(fd)) << "dropping the request must close its connection";
}

TEST_F(CurlHttpTest, InFlightCountsStartedUnfinishedLiveRequests) {
  BareSocket silent(/*listening=*/true);
  auto first = client_.get(silent.url("/a"));
  auto second = client_.get(silent.url("/b"));
  auto quick = client_.get(server_.url("/hello"));
  auto refused = client_.get("ftp://127.0.0.1/data.json");
  EXPECT_EQ(client_.inFlight(), 3);

  ASSERT_TRUE(pollUntilDone(client_, *quick));
  EXPECT_EQ(client_.inFlight(), 2);
  first.reset();  // dropped before curl even got a reply
  EXPECT_EQ(client_.inFlight(), 1);
  client_.poll();
  second.reset();
  EXPECT_EQ(client_.inFlight(), 0);
  client_.poll();
}

TEST(CurlHttpLifetime, RequestsOutliveTheirClient) {
  BareSocket silent(/*listening=*/true);
  LoopbackServer server;
  auto client = std::make_unique<CurlHttpClient>();
  auto finished = client->get(server.url("/hello"));
  ASSERT_TRUE(pollUntilDone(*client, *finished));
  auto stalled = client->get(silent.url("/data.json"));
  const int fd = silent.accept(*client);
  ASSERT_GE(fd, 0);

  client.reset();
  EXPECT_TRUE(stalled->done());
  EXPECT_NE(stalled->error().find("cancelled"), std::string::npos) << stalled->error();
  EXPECT_NE(stalled->error().find(silent.url("/data.json")), std::string::npos) << stalled->error();
  EXPECT_EQ(stalled->text(), "");
  EXPECT_EQ(finished->text(), "hello, room") << "a finished request keeps its result";
  EXPECT_TRUE(closedByPeer(fd));
}

}  // namespace
}  // namespace escape
