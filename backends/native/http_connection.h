#pragma once
// One client connection of the static server, on a non-blocking socket: reads requests one at a
// time (kept alive and pipelined ones included), sends each answer, and holds the client to the
// server's limits. Driven by the server's poll loop; never blocks, never waits.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "native/file_answer.h"
#include "native/server_limits.h"

namespace escape {

class HttpConnection {
 public:
  using Clock = std::chrono::steady_clock;

  // Takes over fd (closed with this object). root (canonical), log and limits must outlive it;
  // log gets one line per answer, "METHOD /path STATUS BYTES".
  HttpConnection(int fd, const std::filesystem::path& root, std::ostream& log, const ServerLimits& limits,
                 Clock::time_point now);
  // Closes the socket; an answer cut off is logged with the bytes it got.
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  int fd() const { return fd_; }
  // The poll events wanted now (POLLIN or POLLOUT).
  short events() const;
  // When onDeadline() must be called if nothing else happened first.
  Clock::time_point deadline() const { return deadline_; }
  // True while no answer is being sent: the connection waits for (the rest of) a request.
  bool awaitingRequest() const { return phase_ == Phase::Reading; }
  // True once the connection is over: drop it.
  bool finished() const { return phase_ == Phase::Finished; }

  // Handles poll's revents for this socket.
  void onEvents(short revents, Clock::time_point now);
  // The deadline passed: a request that did not arrive in time gets 408, an idle connection or
  // an answer the client stopped taking is closed.
  void onDeadline(Clock::time_point now);

 private:
  enum class Phase {
    Reading,    // waiting for a request's head
    Skipping,   // reading past a request's body, its answer ready
    Writing,    // sending an answer
    Lingering,  // closing: our side shut, reading what the client still sends until it closes
    Finished,
  };

  void readSome(Clock::time_point now);
  // Starts on the request at the front of input_, if its head is all there.
  void takeRequest(Clock::time_point now);
  // Queues answer for after the request's body: keepAlive false closes the connection after it,
  // sayKeepAlive tells an HTTP/1.0 client that asked that it stays open.
  void prepare(Answer answer, bool keepAlive, bool sayKeepAlive, Clock::time_point now);
  void startWriting(Clock::time_point now);
  void writeSome(Clock::time_point now);
  void finishAnswer(Clock::time_point now);
  void linger(Clock::time_point now);
  void logAnswer();

  int fd_;
  const std::filesystem::path& root_;
  std::ostream& log_;
  const ServerLimits& limits_;
  Phase phase_ = Phase::Reading;
  Clock::time_point deadline_;
  std::string input_;  // bytes received and not yet used
  bool requestWaiting_ = false;  // input_ may hold the next request, not yet looked at

  // The answer in hand (Skipping, Writing).
  Answer answer_;
  bool closeAfter_ = false;
  std::uint64_t bodyToSkip_ = 0;  // request body bytes still to read past
  std::string head_;              // status line and fields
  std::size_t headSent_ = 0;
  std::uint64_t bodySent_ = 0;
  std::string logMethod_;         // of the request in hand; empty when it could not be read
  std::string logPath_;           // its decoded path (the target when it cannot be decoded)
  std::string logPrefix_;         // "METHOD /path STATUS"
  bool logged_ = true;            // the answer in hand has been logged (or there is none)
};

}  // namespace escape
