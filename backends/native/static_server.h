#pragma once
// The static HTTP server for local play: GET and HEAD of the files under one root folder (the
// data document, later the web build), nothing else. Built on cpp-httplib; requests are answered
// on its worker threads while run() blocks the thread that called it.
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

namespace httplib {
class Server;
}

namespace escape {

// The Content-Type sent for a file, chosen by its extension (any case);
// application/octet-stream when the extension is not one the game uses.
std::string_view contentTypeFor(const std::filesystem::path& file);

class StaticServer {
 public:
  // Serves the files under root, which must be an existing folder (else std::invalid_argument
  // naming it). log receives one flushed line per request, "METHOD /path STATUS BYTES" (BYTES:
  // body bytes sent, 0 for HEAD; the path without its query); log must outlive the server.
  StaticServer(const std::filesystem::path& root, std::ostream& log);
  // Never while run() is serving: stop() and join the serving thread first.
  ~StaticServer();
  StaticServer(const StaticServer&) = delete;
  StaticServer& operator=(const StaticServer&) = delete;

  // Binds host:port (port 0 picks a free port); once, before run(). Throws std::runtime_error
  // naming host and port when the address cannot be taken (port in use, unknown host).
  void bind(const std::string& host, int port);
  // The port bound by bind(); 0 before it.
  int port() const;
  // The folder served, canonical (symbolic links resolved).
  const std::filesystem::path& root() const;

  // Answers requests until stop(); blocks the calling thread. False when serving could not
  // start (not bound). Returns at once when stop() came first.
  bool run();
  // Makes run() return and lets the worker threads finish; from any thread, any number of
  // times, also before run() starts. Waits only for run() to have started listening.
  void stop();

 private:
  std::filesystem::path root_;
  std::ostream& log_;
  std::mutex logMutex_;  // one writer at a time: requests are logged from worker threads
  std::unique_ptr<httplib::Server> http_;
  int port_ = 0;
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> running_{false};  // run() has been entered and has not yet returned
  std::mutex stopMutex_;              // makes the listener's shutdown happen once
  bool listenerStopped_ = false;      // guarded by stopMutex_
};

}  // namespace escape
