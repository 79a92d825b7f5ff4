#pragma once
// A listening TCP socket on host:port, as escape-server's plain server and its TLS front both
// take one.
#include <string>

namespace escape {

struct ListenSocket {
  int fd = -1;   // the listening socket (close-on-exec; non-blocking when asked)
  int port = 0;  // the port bound (the one picked when 0 was asked for)
};

// host:port as a message names it ([h]:p for an IPv6 address).
std::string hostAndPort(const std::string& host, int port);

// Listens on the first address host resolves to that can be bound (port 0: a free port). Throws
// std::runtime_error "cannot listen on HOST:PORT: <why>" when none can.
ListenSocket listenOn(const std::string& host, int port, bool nonBlocking);

}  // namespace escape
