#include "native/static_server.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "native/http_connection.h"
#include "native/listen_socket.h"

namespace escape {
namespace {

namespace fs = std::filesystem;
using Clock = HttpConnection::Clock;

// Open files kept free for everything that is not a connection (the log, the files sent).
constexpr std::size_t kSpareFiles = 64;
// Connections taken from the listener per turn of the loop, so that a flood of them does not
// starve the connections already open.
constexpr int kAcceptsPerTurn = 64;
// How long accepting pauses when no connection can make room for a new one (all of them being
// answered) or the process is out of open files.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);

// The connections the server may hold with the open-file limit now in force.
std::size_t connectionCap(std::size_t wanted) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return wanted;
  const auto files = static_cast<std::size_t>(limit.rlim_cur);
  const std::size_t allowed = files > 2 * kSpareFiles ? (files - kSpareFiles) / 2 : 1;
  return std::max<std::size_t>(1, std::min(wanted, allowed));
}

// The poll loop of one run(): the listener, the wake-up eventfd and every connection.
class ServingLoop {
 public:
  ServingLoop(int listener, int wake, const fs::path& root, std::ostream& log, const ServerLimits& limits)
      : listener_(listener), wake_(wake), root_(root), log_(log), limits_(limits),
        cap_(connectionCap(limits.maxConnections)) {}

  // One turn: waits for something to do (at most until the nearest deadline), then does it.
  // False when poll itself failed.
  bool turn() {
    Clock::time_point now = Clock::now();
    polled_.clear();
    polled_.push_back({wake_, POLLIN, 0});
    polled_.push_back({listener_, static_cast<short>(now >= acceptPausedUntil_ ? POLLIN : 0), 0});
    Clock::time_point wakeAt = now + std::chrono::seconds(60);
    if (now < acceptPausedUntil_) wakeAt = std::min(wakeAt, acceptPausedUntil_);
    for (const auto& connection : connections_) {
      polled_.push_back({connection->fd(), connection->events(), 0});
      wakeAt = std::min(wakeAt, connection->deadline());
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - now).count();
    if (::poll(polled_.data(), polled_.size(), static_cast<int>(std::max<long long>(0, wait))) < 0) {
      return errno == EINTR;
    }

    now = Clock::now();
    if (polled_[0].revents != 0) {
      eventfd_t ignored;
      eventfd_read(wake_, &ignored);
    }
    // polled_[2 + i] belongs to connections_[i]: none are added or removed until all are seen.
    for (std::size_t i = 0; i < connections_.size(); ++i) {
      HttpConnection& connection = *connections_[i];
      if (polled_[2 + i].revents != 0) connection.onEvents(polled_[2 + i].revents, now);
      if (!connection.finished() && connection.deadline() <= now) connection.onDeadline(now);
    }
    for (std::size_t i = connections_.size(); i-- > 0;) {
      if (!connections_[i]->finished()) continue;
      connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(i));
      peers_.erase(peers_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if ((polled_[1].revents & POLLIN) != 0) acceptSome(now);
    return true;
  }

 private:
  void acceptSome(Clock::time_point now) {
    for (int i = 0; i < kAcceptsPerTurn; ++i) {
      // At the cap, one connection waiting longest makes room for one newcomer a turn: only the
      // first accept of a turn is known to have a connection to take. Full of answers in
      // progress, the newcomers wait in the listener's queue.
      if (connections_.size() >= cap_) {
        if (i > 0) return;
        if (!dropLongestWaiting()) {
          acceptPausedUntil_ = now + kAcceptPause;
          return;
        }
      }
      sockaddr_storage peer{};
      socklen_t peerLength = sizeof(peer);
      const int fd = ::accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        // Out of open files: make room by the longest-waiting connection, else wait a little
        // (the listener would otherwise wake the loop at once, again and again).
        if ((errno == EMFILE || errno == ENFILE) && dropLongestWaiting()) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) acceptPausedUntil_ = now + kAcceptPause;
        return;
      }
      // One client takes at most its share: at its cap, its longest-waiting connection makes
      // room, else the newcomer is turned away.
      const std::string address = addressOf(peer, peerLength);
      if (countFrom(address) >= limits_.maxPerAddress && !dropLongestWaiting(&address)) {
        ::close(fd);
        continue;
      }
      // Heads and bodies go out in separate writes: no waiting on delayed acknowledgements.
      int yes = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
      if (limits_.sendBuffer > 0) setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &limits_.sendBuffer, sizeof(limits_.sendBuffer));
      connections_.push_back(std::make_unique<HttpConnection>(fd, root_, log_, limits_, now));
      peers_.push_back(address);
    }
  }

  // The client's address without its port, an IPv4 address mapped into IPv6 as IPv4, so that
  // the connections of one client compare equal.
  static std::string addressOf(const sockaddr_storage& peer, socklen_t length) {
    if (peer.ss_family == AF_INET && length >= sizeof(sockaddr_in)) {
      const auto& in = reinterpret_cast<const sockaddr_in&>(peer);
      return std::string(reinterpret_cast<const char*>(&in.sin_addr), sizeof(in.sin_addr));
    }
    if (peer.ss_family == AF_INET6 && length >= sizeof(sockaddr_in6)) {
      const auto& in6 = reinterpret_cast<const sockaddr_in6&>(peer);
      const auto* bytes = reinterpret_cast<const char*>(&in6.sin6_addr);
      if (IN6_IS_ADDR_V4MAPPED(&in6.sin6_addr)) return std::string(bytes + 12, 4);
      return std::string(bytes, sizeof(in6.sin6_addr));
    }
    return {};  // a local socket: all one client
  }

  std::size_t countFrom(const std::string& address) const {
    return static_cast<std::size_t>(std::count(peers_.begin(), peers_.end(), address));
  }

  // Closes the connection that has waited longest for a request (earliest deadline among those
  // not being answered), of the client at address when one is given, to make room for a new one.
  // False when every such connection is being answered.
  bool dropLongestWaiting(const std::string* address = nullptr) {
    std::size_t oldest = connections_.size();
    for (std::size_t i = 0; i < connections_.size(); ++i) {
      if (!connections_[i]->awaitingRequest() || (address && peers_[i] != *address)) continue;
      if (oldest == connections_.size() || connections_[i]->deadline() < connections_[oldest]->deadline()) oldest = i;
    }
    if (oldest == connections_.size()) return false;
    connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(oldest));
    peers_.erase(peers_.begin() + static_cast<std::ptrdiff_t>(oldest));
    return true;
  }

  const int listener_;
  const int wake_;
  const fs::path& root_;
  std::ostream& log_;
  const ServerLimits& limits_;
  const std::size_t cap_;
  std::vector<std::unique_ptr<HttpConnection>> connections_;
  std::vector<std::string> peers_;  // peers_[i]: the address of connections_[i] (addressOf)
  std::vector<pollfd> polled_;
  Clock::time_point acceptPausedUntil_{};
};

}  // namespace

StaticServer::StaticServer(const fs::path& root, std::ostream& log, ServerLimits limits)
    : log_(log), limits_(limits) {
  std::error_code error;
  root_ = fs::canonical(root, error);
  if (error || !fs::is_directory(root_, error)) {
    throw std::invalid_argument("server root is not a folder: " + root.string());
  }
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_ < 0) throw std::runtime_error(std::string("cannot make the server's eventfd: ") + std::strerror(errno));
}

StaticServer::~StaticServer() {
  if (listener_ >= 0) ::close(listener_);
  ::close(wake_);
}

void StaticServer::bind(const std::string& host, int port) {
  const std::string where = hostAndPort(host, port);
  if (listener_ >= 0) throw std::logic_error("server already bound; cannot also listen on " + where);
  const ListenSocket socket = listenOn(host, port, true);
  listener_ = socket.fd;
  port_ = socket.port;
}

int StaticServer::port() const { return port_; }

const fs::path& StaticServer::root() const { return root_; }

bool StaticServer::run() {
  if (listener_ < 0) return false;
  ServingLoop loop(listener_, wake_, root_, log_, limits_);
  while (!stopRequested_) {
    if (!loop.turn()) return false;
  }
  return true;
}

void StaticServer::stop() {
  stopRequested_ = true;
  eventfd_write(wake_, 1);
}

std::size_t raiseOpenFileLimit(std::size_t wanted) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min<rlim_t>(wanted, limit.rlim_max);
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return limit.rlim_cur == RLIM_INFINITY ? wanted : static_cast<std::size_t>(limit.rlim_cur);
}

}  // namespace escape
