// The download against a real server on loopback, through libcurl: every fault a real network
// brings ends in the error popup, never a crash or a hang.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <httplib.h>
#include <gtest/gtest.h>

#include "data/connection_code.h"
#include "document_fixture.h"
#include "game_world.h"
#include "native/curl_http.h"

namespace escape::testing {
namespace {

class Server {
 public:
  Server() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Server() {
    server_.stop();
    thread_.join();
  }
  httplib::Server& http() { return server_; }
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// Runs the game on the given data host until the loading screen settles; the status it ended in.
struct Outcome {
  bool popup = false;
  bool leftForTitle = false;
  bool timedOut = false;
};

Outcome runLoading(const std::string& host) {
  CurlHttpClient curl;
  GameWorld g({.realControllers = {1000}, .http = &curl, .settings = {{"data_host", host}}});
  auto& hub = g.hubState();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    g.frame();
    if (hub.sub_state == 3 || hub.change_state == 2000) break;
    if (curl.inFlight() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Outcome o;
  GameObject* popup = g.world->find("prefabResourceBase/popupError");
  o.popup = popup && popup->activeInHierarchy();
  o.leftForTitle = hub.change_state == 2000;
  o.timedOut = !o.popup && !o.leftForTitle;
  return o;
}

TEST(DownloadOverTheNetwork, ADocumentServedWholeIsRead) {
  Server s;
  std::string doc = validDocument().dump();
  s.http().Get("/Nokari/php/dataJson.txt", [&](const httplib::Request&, httplib::Response& r) {
    r.set_content(doc, "text/plain; charset=utf-8");
  });
  Outcome o = runLoading(s.host());
  EXPECT_TRUE(o.leftForTitle);
  EXPECT_FALSE(o.popup);
}

TEST(DownloadOverTheNetwork, EveryFaultEndsInTheErrorPopup) {
  struct Case {
    const char* name;
    std::function<void(httplib::Server&)> serve;
  } cases[] = {
      {"404", [](httplib::Server& h) {
         h.Get("/Nokari/php/dataJson.txt", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
       }},
      {"500", [](httplib::Server& h) {
         h.Get("/Nokari/php/dataJson.txt", [](const httplib::Request&, httplib::Response& r) {
           r.status = 500;
           r.set_content(validDocument().dump(), "text/plain");
         });
       }},
      {"body over the cap", [](httplib::Server& h) {
         h.Get("/Nokari/php/dataJson.txt", [](const httplib::Request&, httplib::Response& r) {
           r.set_content(std::string((1 << 20) + 1, ' ') + validDocument().dump(), "text/plain");
         });
       }},
      {"redirect loop", [](httplib::Server& h) {
         h.Get("/Nokari/php/dataJson.txt", [](const httplib::Request&, httplib::Response& r) {
           r.set_redirect("/Nokari/php/dataJson.txt");
         });
       }},
      {"closes mid-body", [](httplib::Server& h) {
         h.Get("/Nokari/php/dataJson.txt", [](const httplib::Request&, httplib::Response& r) {
           std::string doc = validDocument().dump();
           r.set_content_provider(doc.size(), "text/plain", [doc](size_t offset, size_t, httplib::DataSink& sink) {
             if (offset > 0) return false;  // hang up after the first half
             sink.write(doc.data(), doc.size() / 2);
             return true;
           });
         });
       }},
      {"not UTF-8", [](httplib::Server& h) {
         h.Get("/Nokari/php/dataJson.txt", [](const httplib::Request&, httplib::Response& r) {
           std::string doc = validDocument().dump();
           doc.replace(doc.find("また遊んでね"), 3, "\xff\xfe\xfd");
           r.set_content(doc, "text/plain");
         });
       }},
      {"nested thousands deep", [](httplib::Server& h) {
         h.Get("/Nokari/php/dataJson.txt", [](const httplib::Request&, httplib::Response& r) {
           r.set_content("{\"Hints\":" + std::string(5000, '[') + std::string(5000, ']') + "}", "text/plain");
         });
       }},
      {"an HTML error page", [](httplib::Server& h) {
         h.Get("/Nokari/php/dataJson.txt", [](const httplib::Request&, httplib::Response& r) {
           r.set_content("<html><body>maintenance</body></html>", "text/html");
         });
       }},
  };
  for (const auto& c : cases) {
    Server s;
    c.serve(s.http());
    Outcome o = runLoading(s.host());
    EXPECT_TRUE(o.popup) << c.name;
    EXPECT_FALSE(o.leftForTitle) << c.name;
  }
}

TEST(DownloadOverTheNetwork, ARefusedConnectionEndsInTheErrorPopup) {
  std::string host;
  {
    Server s;  // a port that was just free, now closed again
    host = s.host();
  }
  Outcome o = runLoading(host);
  EXPECT_TRUE(o.popup);
}

// A loopback listener that lets connections in but never answers them: with backlog true its
// queue is kept full, so a new connection is never even accepted by the system (its SYN is
// dropped and retried); otherwise each connection is accepted and then left silent.
class SilentListener {
 public:
  explicit SilentListener(bool fullBacklog) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), size) != 0 || ::listen(fd_, 0) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size) != 0)
      ADD_FAILURE() << "could not set up a loopback listener";
    port_ = ntohs(a.sin_port);
    if (fullBacklog) {
      // Fill the queue: connections nobody accepts, until one no longer gets in at once.
      for (int i = 0; i < 8; ++i) {
        int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(c, reinterpret_cast<sockaddr*>(&a), size);
        fillers_.push_back(c);
      }
    } else {
      acceptor_ = std::thread([this] {
        while (!stop_) {
          pollfd p{fd_, POLLIN, 0};
          if (::poll(&p, 1, 20) == 1) {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c >= 0) fillers_.push_back(c);
          }
        }
      });
    }
  }
  ~SilentListener() {
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    for (int c : fillers_) ::close(c);
    if (fd_ >= 0) ::close(fd_);
  }
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1, port_ = 0;
  std::vector<int> fillers_;
  std::atomic<bool> stop_{false};
  std::thread acceptor_;
};

// The loading screen against a host that never answers, with frames paced to the wall clock as
// every backend paces them while a request is in flight: the game's own 20 s watch ends the
// download ("www Timeout"), and nothing gives up before it.
TEST(DownloadOverTheNetwork, ASilentServerMeetsTheTwentySecondWatchAndNothingEarlier) {
  struct Result {
    bool timeoutLogged = false, errorBefore = false;
    double seconds = 0;
  };
  auto run = [](const std::string& host, Result& r) {
    CurlHttpClient curl;
    GameWorld g({.realControllers = {1000}, .http = &curl, .settings = {{"data_host", host}}});
    auto& hub = g.hubState();
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(40)) {
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
      g.frame();
      if (hub.sub_state == 3 || hub.change_state == 2000) break;
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.timeoutLogged = g.world->log().contains("www Timeout");
  };
  SilentListener full(true), silent(false);
  Result a, b;
  // Both at once: the test waits out the 20 s once.
  std::thread ta([&] { run(full.host(), a); });
  std::thread tb([&] { run(silent.host(), b); });
  ta.join();
  tb.join();
  for (auto [name, r] : {std::pair{"a full backlog", a}, std::pair{"a silent connection", b}}) {
    EXPECT_TRUE(r.timeoutLogged) << name << ": ended without the game's watch, after " << r.seconds << " s";
    EXPECT_GE(r.seconds, 19.5) << name;
  }
}

}  // namespace
}  // namespace escape::testing
