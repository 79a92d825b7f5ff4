#include "tls_front.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "native/listen_socket.h"

namespace escape {
namespace {

// A handshake must be over by then; afterwards a TLS record begun must be finished by then, and
// an answer the client takes no byte of for that long is given up (the plain server gives up
// on idle and stalled clients by its own limits, and the relay ends with its connection).
constexpr int kHandshakeSeconds = 10;
constexpr int kStallSeconds = 30;
constexpr std::size_t kPiece = 16 * 1024;

// OpenSSL's reasons queued on this thread, oldest first, in one line; fallback when none.
std::string sslReasons(const char* fallback) {
  std::string out;
  while (const unsigned long code = ERR_get_error()) {
    char text[256];
    ERR_error_string_n(code, text, sizeof(text));
    if (!out.empty()) out += "; ";
    out += text;
  }
  return out.empty() ? fallback : out;
}

// A client's address as text (the port left out): the key its connections are counted by.
std::string addressOf(const sockaddr_storage& peer) {
  char text[INET6_ADDRSTRLEN] = "";
  if (peer.ss_family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(peer).sin_addr, text, sizeof(text));
  else if (peer.ss_family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr, text, sizeof(text));
  return text;
}

void setTimeouts(int fd, int seconds) {
  const timeval limit{seconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
}

bool sendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// A blocking connection to the plain server on this machine, or -1.
int connectBackend(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return -1;
  }
  int yes = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
  setTimeouts(fd, kStallSeconds);
  return fd;
}

struct SslFree {
  void operator()(SSL* ssl) const { SSL_free(ssl); }
};

}  // namespace

TlsFront::TlsFront(const std::string& certFile, const std::string& keyFile) {
  for (const std::string* file : {&certFile, &keyFile}) {
    if (::access(file->c_str(), R_OK) != 0) {
      throw std::runtime_error("cannot read " + *file + ": " + std::strerror(errno));
    }
  }
  context_ = SSL_CTX_new(TLS_server_method());
  if (!context_) throw std::runtime_error("cannot start TLS: " + sslReasons("OpenSSL gave no reason"));
  SSL_CTX_set_min_proto_version(context_, TLS1_2_VERSION);
  // A record that carries no data for the page (a renewed session ticket) comes back as
  // "read again" rather than a wait inside SSL_read for data that may never come.
  SSL_CTX_clear_mode(context_, SSL_MODE_AUTO_RETRY);
  auto fail = [&](const std::string& what) {
    const std::string why = sslReasons("OpenSSL gave no reason");
    SSL_CTX_free(context_);
    context_ = nullptr;
    throw std::runtime_error(what + ": " + why);
  };
  if (SSL_CTX_use_certificate_chain_file(context_, certFile.c_str()) != 1) {
    fail("cannot use " + certFile + " as the certificate (a PEM certificate chain)");
  }
  if (SSL_CTX_use_PrivateKey_file(context_, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
    if (ERR_GET_REASON(ERR_peek_last_error()) == X509_R_KEY_VALUES_MISMATCH) {
      fail(keyFile + " is not the private key of " + certFile);
    }
    fail("cannot use " + keyFile + " as the private key (a PEM key)");
  }
  if (SSL_CTX_check_private_key(context_) != 1) fail(keyFile + " is not the private key of " + certFile);
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_ < 0) {
    SSL_CTX_free(context_);
    throw std::runtime_error(std::string("cannot make an eventfd: ") + std::strerror(errno));
  }
}

TlsFront::~TlsFront() {
  if (listener_ >= 0) ::close(listener_);
  ::close(wake_);
  SSL_CTX_free(context_);
}

void TlsFront::bind(const std::string& host, int port) {
  const ListenSocket socket = listenOn(host, port, false);
  listener_ = socket.fd;
  port_ = socket.port;
}

void TlsFront::run(int backendPort, std::ostream& failures) {
  while (!stopping_) {
    pollfd polled[2] = {{wake_, POLLIN, 0}, {listener_, POLLIN, 0}};
    if (::poll(polled, 2, -1) < 0 && errno != EINTR) break;
    if ((polled[1].revents & POLLIN) == 0) continue;
    sockaddr_storage peer{};
    socklen_t peerLength = sizeof(peer);
    const int client = ::accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC);
    if (client < 0) {
      // Out of open files: wait a little rather than spin on the listener.
      if (errno == EMFILE || errno == ENFILE) ::poll(nullptr, 0, 100);
      continue;
    }
    const std::string address = addressOf(peer);
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_ || clients_.size() >= maxConnections_ || perAddress_[address] >= maxPerAddress_) {
      ::close(client);
      continue;
    }
    clients_.insert(client);
    ++perAddress_[address];
    std::thread([this, client, address, backendPort, &failures] { relay(client, address, backendPort, failures); })
        .detach();
  }
  // Every relay blocked on its client wakes up with an error; each removes itself.
  std::unique_lock<std::mutex> lock(mutex_);
  for (const int client : clients_) ::shutdown(client, SHUT_RDWR);
  idle_.wait(lock, [this] { return clients_.empty(); });
}

void TlsFront::stop() {
  stopping_ = true;
  eventfd_write(wake_, 1);
}

void TlsFront::relay(int client, const std::string& address, int backendPort, std::ostream& failures) {
  // OpenSSL writes to the socket with write(): a client gone must be an error of this thread's
  // write, not a SIGPIPE that ends the process.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  int yes = 1;
  setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
  setTimeouts(client, kHandshakeSeconds);
  int backend = -1;
  {
    std::unique_ptr<SSL, SslFree> ssl(SSL_new(context_));
    if (ssl && SSL_set_fd(ssl.get(), client) == 1) {
      ERR_clear_error();
      if (SSL_accept(ssl.get()) == 1) {
        setTimeouts(client, kStallSeconds);
        backend = connectBackend(backendPort);
      } else if (!stopping_) {
        const std::string why = sslReasons("the client closed the connection");
        std::lock_guard<std::mutex> lock(failuresMutex_);
        failures << "escape-server: a TLS handshake failed: " << why << std::endl;
      }
    }
    char buffer[kPiece];
    bool open = backend >= 0;
    while (open) {
      // Bytes OpenSSL has already read and decrypted are handed on before waiting for more.
      const bool buffered = SSL_pending(ssl.get()) > 0;
      pollfd polled[2] = {{client, POLLIN, 0}, {backend, POLLIN, 0}};
      if (!buffered && ::poll(polled, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (buffered || polled[0].revents != 0) {
        const int got = SSL_read(ssl.get(), buffer, sizeof(buffer));
        if (got > 0) {
          open = sendAll(backend, buffer, static_cast<std::size_t>(got));
        } else {
          const int error = SSL_get_error(ssl.get(), got);
          open = error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE;
          ERR_clear_error();
        }
      }
      if (open && polled[1].revents != 0) {
        const ssize_t got = ::recv(backend, buffer, sizeof(buffer), 0);
        if (got > 0) {
          open = SSL_write(ssl.get(), buffer, static_cast<int>(got)) == static_cast<int>(got);
        } else {
          // The plain server closed (an answer that ends the connection, an idle client):
          // the client is told before the socket goes.
          open = got < 0 && errno == EINTR;
          if (!open) SSL_shutdown(ssl.get());
        }
        ERR_clear_error();
      }
    }
  }
  if (backend >= 0) ::close(backend);
  std::lock_guard<std::mutex> lock(mutex_);
  ::close(client);
  clients_.erase(client);
  if (--perAddress_[address] == 0) perAddress_.erase(address);
  if (clients_.empty()) idle_.notify_all();
}

}  // namespace escape
