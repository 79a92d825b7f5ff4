/*
 * Resolves a host and port to a list of stream addresses and tries them in order until one can be
 * bound and listened on. The rest are then left alone, so a name with several addresses is served
 * on just the first that works. Failures are thrown as std::runtime_error with the host and port
 * in the text.
 */
#include "listen_socket.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace escape {

// A colon in host marks an IPv6 literal, bracketed to keep its colons apart from the port's: "::1"
// and 8080 give "[::1]:8080".
std::string hostAndPort(const std::string& host, int port) {
  const bool ipv6 = host.find(':') != std::string::npos;
  return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

ListenSocket listenOn(const std::string& host, int port, bool nonBlocking) {
  const std::string where = hostAndPort(host, port);
  // Port 0 passes: the system then picks a free port at bind.
  if (port < 0 || port > 65535) throw std::runtime_error("cannot listen on " + where + ": no such port");
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const int resolved = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (resolved != 0) {
    throw std::runtime_error("cannot listen on " + where + ": the host name could not be resolved (" +
                             gai_strerror(resolved) + ")");
  }
  // Frees the list on the return as well as on the final throw.
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, &freeaddrinfo);
  int failure = 0;
  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    const int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0),
                            address->ai_protocol);
    if (fd < 0) {
      failure = errno;
      continue;
    }
    // Rebinding right after a restart is allowed; sharing the port with a second server is not
    // (no SO_REUSEPORT: it would take half the requests).
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    if (::bind(fd, address->ai_addr, address->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0) {
      sockaddr_storage bound{};
      socklen_t length = sizeof(bound);
      // Reads back the port really bound, which differs from the argument when that was 0.
      getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
      const int boundPort = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                                              : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
      return {fd, boundPort};
    }
    // Saved before close, which may overwrite errno; the last address's failure is the one
    // reported.
    failure = errno;
    ::close(fd);
  }
  throw std::runtime_error("cannot listen on " + where + ": " +
                           (failure == EADDRINUSE ? std::string("the port is already in use")
                                                  : std::system_category().message(failure)));
}

}  // namespace escape
