#pragma once
// HTTPS for escape-server: TLS (OpenSSL) on the public address, each connection's requests
// passed as they come to the plain server on a loopback port, and its answers back. The plain
// server stays the one that reads requests, answers them, holds clients to its limits and logs
// them; this only adds the encryption a phone needs before it lets a page install its service
// worker (which a browser allows on https or on the phone's own localhost only).
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <map>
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

  // How many connections are relayed at once, in all and from one client address; a
  // connection past either is closed at once. The plain server behind sees every relay come
  // from loopback, so the cap per address is kept here. Set before run().
  void setLimits(std::size_t maxConnections, std::size_t maxPerAddress) {
    maxConnections_ = maxConnections;
    maxPerAddress_ = maxPerAddress;
  }

  // Accepts connections until stop() and relays each to the plain server at
  // 127.0.0.1:backendPort, one thread per connection (within the limits above). Blocks the calling thread; when it returns every
  // connection is closed. A handshake that fails is one line on failures (a client that does
  // not accept the certificate says so there).
  void run(int backendPort, std::ostream& failures);
  // Makes run() return; from any thread, also before run() starts.
  void stop();

  static constexpr std::size_t kMaxConnections = 128, kMaxPerAddress = 32;

 private:
  void relay(int client, const std::string& address, int backendPort, std::ostream& failures);

  ssl_ctx_st* context_ = nullptr;
  int listener_ = -1;
  int wake_ = -1;  // an eventfd: stop() writes it to wake run()'s poll
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable idle_;
  std::set<int> clients_;  // sockets of the connections relayed now (guarded by mutex_)
  std::map<std::string, std::size_t> perAddress_;  // of them, how many from each client address
  std::size_t maxConnections_ = kMaxConnections, maxPerAddress_ = kMaxPerAddress;
  std::mutex failuresMutex_;
};

}  // namespace escape
