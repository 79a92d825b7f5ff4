#pragma once
// HTTPS for escape-server: TLS (OpenSSL) on the public address, each connection's requests
// passed as they come to the plain server on a loopback port, and its answers back. The plain
// server stays the one that reads requests, answers them, holds clients to its limits and logs
// them; this only adds the encryption a phone needs before it lets a page install its service
// worker (which a browser allows on https or on the phone's own localhost only).
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <set>
#include <string>

struct ssl_ctx_st;

namespace escape {

class TlsFront {
 public:
  // Reads the certificate chain (PEM) and its private key (PEM). Throws std::runtime_error
  // naming the file and OpenSSL's reason when one cannot be read or the key is not the
  // certificate's.
  TlsFront(const std::string& certFile, const std::string& keyFile);
  ~TlsFront();
  TlsFront(const TlsFront&) = delete;
  TlsFront& operator=(const TlsFront&) = delete;

  // Binds host:port (port 0 picks a free one); once, before run(). Throws std::runtime_error
  // naming host and port when the address cannot be taken.
  void bind(const std::string& host, int port);
  // The port bound; 0 before bind().
  int port() const { return port_; }

  // Accepts connections until stop() and relays each to the plain server at
  // 127.0.0.1:backendPort, one thread per connection (at most kMaxConnections at once; a
  // connection past them is closed at once). Blocks the calling thread; when it returns every
  // connection is closed. A handshake that fails is one line on failures (a client that does
  // not accept the certificate says so there).
  void run(int backendPort, std::ostream& failures);
  // Makes run() return; from any thread, also before run() starts.
  void stop();

  static constexpr std::size_t kMaxConnections = 256;

 private:
  void relay(int client, int backendPort, std::ostream& failures);

  ssl_ctx_st* context_ = nullptr;
  int listener_ = -1;
  int wake_ = -1;  // an eventfd: stop() writes it to wake run()'s poll
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable idle_;
  std::set<int> clients_;  // sockets of the connections relayed now (guarded by mutex_)
  std::mutex failuresMutex_;
};

}  // namespace escape
