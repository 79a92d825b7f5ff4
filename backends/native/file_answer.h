#pragma once
// What the static server answers a request it has read: a file under the root (whole, one
// range of it, a compressed copy, or 304 when the client's copy is current), a redirect, or an
// error with a line of text. No sockets here: the connection sends what this decides.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "native/request_head.h"

namespace escape {

// An open file descriptor, closed with this object.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle();
  FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

struct Answer {
  int status = 200;
  // Header fields besides Content-Length, Date and Connection, which the connection adds.
  std::vector<std::pair<std::string, std::string>> fields;
  std::string text;     // the body, when there is no file
  FileHandle file;      // the body, when open: length bytes from offset
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  bool hasBody = true;  // false for 304, and for every answer to HEAD

  // The Content-Length: what the body is, or would be for GET.
  std::uint64_t contentLength() const { return file ? length : text.size(); }
};

// An answer of one line of text (status 400, 404, 405, 408...), never cached.
Answer textAnswer(int status, std::string text);

// The answer to a request for root (canonical): GET and HEAD of files, 405 for other methods.
// path: the request's target decoded (targetPath), nullopt when it could not be (400).
Answer answerRequest(const std::filesystem::path& root, const RequestHead& head,
                     const std::optional<std::string>& path);

}  // namespace escape
