#pragma once
// The static HTTP server for local play: GET and HEAD of the files under one root folder (the
// data document, the web build), nothing else. One thread answers every connection through
// poll() on non-blocking sockets, so a slow or idle client never holds up the others; the
// limits each client is held to are in server_limits.h.
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>

#include "native/server_limits.h"

namespace escape {

class StaticServer {
 public:
  // Serves the files under root, which must be an existing folder (else std::invalid_argument
  // naming it). log receives one flushed line per request, "METHOD /path STATUS BYTES" (BYTES:
  // body bytes sent, 0 for HEAD; the path without its query), from the thread in run(); log
  // must outlive the server.
  StaticServer(const std::filesystem::path& root, std::ostream& log, ServerLimits limits = {});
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
  // start (not bound). Returns at once when stop() came first. Connections still open when it
  // returns are closed, an answer cut off logged with the bytes it got.
  bool run();
  // Makes run() return; from any thread, any number of times, also before run() starts.
  void stop();

 private:
  std::filesystem::path root_;
  std::ostream& log_;
  ServerLimits limits_;
  int listener_ = -1;
  int wake_ = -1;  // an eventfd: stop() writes it to wake run()'s poll
  int port_ = 0;
  std::atomic<bool> stopRequested_{false};
};

// Raises this process's soft limit on open files to wanted, as far as the hard limit allows;
// returns the soft limit in force afterwards. Each connection the server holds takes a file,
// two while a file is being sent.
std::size_t raiseOpenFileLimit(std::size_t wanted);

}  // namespace escape
