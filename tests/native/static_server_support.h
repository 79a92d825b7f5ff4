#pragma once
// What the static server's tests share: a served temporary folder, a server running on its own
// thread, and bare loopback sockets that send requests byte for byte and read answers as they
// come (several on one kept-alive connection, or until the server closes).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "native/static_server.h"
#include "platform/temp_folder.h"

namespace escape::server_testing {

namespace fs = std::filesystem;

// A fresh folder of the test's own (platform/temp_folder.h), its path as a filesystem path.
class TempFolder : public escape::TempFolder {
 public:
  TempFolder() : escape::TempFolder("static-server-test-") {}
  fs::path path() const { return escape::TempFolder::path(); }
};

inline void writeFile(const fs::path& file, std::string_view content) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// A server on a free loopback port over root, answering from its own thread until stop() or
// the end of this object.
class RunningServer {
 public:
  explicit RunningServer(const fs::path& root, ServerLimits limits = {})
      : server_(std::make_unique<StaticServer>(root, log_, limits)) {
    server_->bind("127.0.0.1", 0);
    serving_ = std::thread([this] { server_->run(); });
  }
  ~RunningServer() { stop(); }
  RunningServer(const RunningServer&) = delete;
  RunningServer& operator=(const RunningServer&) = delete;

  int port() const { return server_->port(); }
  // Stops the server and waits for it: every request made so far has been logged.
  void stop() {
    if (!serving_.joinable()) return;
    server_->stop();
    serving_.join();
  }
  // The log's lines; only after stop().
  std::vector<std::string> logLines() const {
    std::vector<std::string> lines;
    std::istringstream in(log_.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::string log() const { return log_.str(); }

 private:
  std::ostringstream log_;  // written by the serving thread; read only after stop()
  std::unique_ptr<StaticServer> server_;
  std::thread serving_;
};

// An answer read off a bare socket.
struct RawResponse {
  int status = 0;    // 0 when no answer came
  std::string head;  // status line and fields, without the blank line
  std::string body;

  // The value of field name (as the server spells it); empty when absent.
  std::string field(std::string_view name) const {
    const std::string key = "\r\n" + std::string(name) + ": ";
    const std::size_t at = head.find(key);
    if (at == std::string::npos) return "";
    const std::size_t start = at + key.size();
    return head.substr(start, head.find("\r\n", start) - start);
  }
  bool hasField(std::string_view name) const { return head.find("\r\n" + std::string(name) + ": ") != std::string::npos; }
};

// One client connection to 127.0.0.1:port on a bare socket.
class RawConnection {
 public:
  // receiveBuffer > 0 sets SO_RCVBUF before connecting (a client that takes little at a time);
  // from binds the client's side to that loopback address (127.0.0.2: another client).
  explicit RawConnection(int port, int receiveBuffer = 0, const char* from = nullptr)
      : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    if (fd_ < 0) throw std::runtime_error("socket: out of files?");
    if (receiveBuffer > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
    if (from) {
      sockaddr_in local{};
      local.sin_family = AF_INET;
      inet_pton(AF_INET, from, &local.sin_addr);
      if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0) {
        close(fd_);
        throw std::runtime_error(std::string("cannot bind a client to ") + from);
      }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
      close(fd_);
      throw std::runtime_error("cannot connect to 127.0.0.1:" + std::to_string(port));
    }
  }
  ~RawConnection() { close(fd_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  void send(std::string_view bytes) { ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

  // Reads one answer: its head, then Content-Length bytes of body (none when headOnly: the
  // answer to HEAD, or 304). status 0 when the connection closed or nothing came in time.
  RawResponse readResponse(bool headOnly = false, std::chrono::milliseconds wait = std::chrono::seconds(10)) {
    RawResponse response;
    std::size_t blank;
    while ((blank = buffer_.find("\r\n\r\n")) == std::string::npos) {
      if (!receive(wait)) return response;
    }
    response.head = buffer_.substr(0, blank);
    buffer_.erase(0, blank + 4);
    if (response.head.rfind("HTTP/1.1 ", 0) == 0) response.status = std::stoi(response.head.substr(9, 3));
    const std::string length = response.field("Content-Length");
    const std::size_t bodyLength = headOnly || length.empty() ? 0 : std::stoul(length);
    while (buffer_.size() < bodyLength) {
      if (!receive(wait)) break;
    }
    response.body = buffer_.substr(0, bodyLength);
    buffer_.erase(0, std::min(bodyLength, buffer_.size()));
    return response;
  }

  // Everything until the server closes (or nothing comes for wait); what readResponse left included.
  std::string readToClose(std::chrono::milliseconds wait = std::chrono::seconds(10)) {
    while (receive(wait)) {
    }
    return std::exchange(buffer_, {});
  }

  // Whether the server has closed the connection (seen by a read).
  bool closed() const { return closed_; }

  // Whether the server closed the connection within wait (what it sent before is dropped).
  bool closedWithin(std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < until) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (!receive(std::max(left, std::chrono::milliseconds(1)))) return closed_;
      buffer_.clear();
    }
    return false;
  }

 private:
  // Appends what arrives within wait; false on close, error or nothing in time.
  bool receive(std::chrono::milliseconds wait) {
    pollfd ready{fd_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return false;
    char piece[65536];
    const ssize_t got = recv(fd_, piece, sizeof(piece), 0);
    if (got <= 0) {
      closed_ = true;
      return false;
    }
    buffer_.append(piece, static_cast<std::size_t>(got));
    return true;
  }

  int fd_;
  std::string buffer_;
  bool closed_ = false;
};

// Sends request as it is to 127.0.0.1:port and reads until the server closes the connection.
inline RawResponse rawRequest(int port, const std::string& request) {
  RawConnection connection(port);
  connection.send(request);
  const std::string received = connection.readToClose();
  RawResponse response;
  const std::size_t blank = received.find("\r\n\r\n");
  response.head = received.substr(0, blank);
  if (blank != std::string::npos) response.body = received.substr(blank + 4);
  if (received.rfind("HTTP/1.1 ", 0) == 0) response.status = std::stoi(received.substr(9, 3));
  return response;
}

// "METHOD target" as a closing HTTP/1.1 request, with extra fields ("Name: value\r\n" each).
inline std::string requestLine(const std::string& method, const std::string& target, const std::string& fields = "") {
  return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fields + "Connection: close\r\n\r\n";
}

}  // namespace escape::server_testing
