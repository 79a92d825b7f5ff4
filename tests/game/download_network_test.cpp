// The download against a real server on loopback, through libcurl: every fault a real network
// brings ends in the error popup, never a crash or a hang.
#include <chrono>
#include <thread>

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

}  // namespace
}  // namespace escape::testing
