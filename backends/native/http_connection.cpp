#include "native/http_connection.h"

#include <poll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>

namespace escape {
namespace {

// How long a closing connection reads what the client still sends before it closes: closing
// with unread bytes would reset the connection and could destroy the answer in flight.
constexpr auto kLingerTime = std::chrono::seconds(2);
constexpr std::size_t kReadPiece = 16 * 1024;
// The most one sendfile call is asked for, so that one big file does not hold the loop.
constexpr std::uint64_t kSendPiece = 1024 * 1024;

std::string_view reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 416: return "Range Not Satisfiable";
    case 431: return "Request Header Fields Too Large";
    case 505: return "HTTP Version Not Supported";
    default: return "Unknown";
  }
}

// when as an HTTP date, "Sun, 06 Nov 1994 08:49:37 GMT" (never in the locale's words).
std::string httpDate(std::time_t when) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm utc{};
  gmtime_r(&when, &utc);
  char text[40];
  std::snprintf(text, sizeof(text), "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[utc.tm_wday], utc.tm_mday,
                kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

// A decoded request path (or method) made safe for one log field: control bytes and spaces
// percent-encoded, UTF-8 left readable; "-" when there is none.
std::string loggable(std::string_view text) {
  if (text.empty()) return "-";
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7F) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

// Whether text holds anything but line breaks (the blank lines a client may send between requests).
bool hasRequestBytes(const std::string& text) { return text.find_first_not_of("\r\n") != std::string::npos; }

}  // namespace

HttpConnection::HttpConnection(int fd, const std::filesystem::path& root, std::ostream& log,
                               const ServerLimits& limits, Clock::time_point now)
    : fd_(fd), root_(root), log_(log), limits_(limits), deadline_(now + limits.requestTime) {}

HttpConnection::~HttpConnection() {
  logAnswer();
  ::close(fd_);
}

short HttpConnection::events() const {
  switch (phase_) {
    case Phase::Writing:
      return POLLOUT;
    case Phase::Finished:
      return 0;
    default:
      return POLLIN;
  }
}

void HttpConnection::onEvents(short revents, Clock::time_point now) {
  if ((revents & (POLLERR | POLLNVAL)) != 0) {
    phase_ = Phase::Finished;
    return;
  }
  if (phase_ == Phase::Writing) {
    if ((revents & (POLLOUT | POLLHUP)) != 0) writeSome(now);
  } else if ((revents & (POLLIN | POLLHUP)) != 0) {
    readSome(now);
  }
  // Requests pipelined behind one just answered are taken here, one after the other.
  while (phase_ == Phase::Reading && requestWaiting_) {
    requestWaiting_ = false;
    takeRequest(now);
  }
}

void HttpConnection::onDeadline(Clock::time_point now) {
  switch (phase_) {
    case Phase::Reading:
      if (!hasRequestBytes(input_)) {
        phase_ = Phase::Finished;
        return;
      }
      logMethod_.clear();
      logPath_.clear();
      bodyToSkip_ = 0;
      prepare(textAnswer(408, "the request did not arrive in time\n"), false, false, now);
      return;
    case Phase::Skipping:
      bodyToSkip_ = 0;
      prepare(textAnswer(408, "the request's body did not arrive in time\n"), false, false, now);
      return;
    default:
      // An answer the client stopped taking, or a closing connection: drop it.
      phase_ = Phase::Finished;
      return;
  }
}

void HttpConnection::readSome(Clock::time_point now) {
  char buffer[kReadPiece];
  const ssize_t got = ::recv(fd_, buffer, sizeof(buffer), 0);
  if (got < 0) {
    if (!wouldBlock(errno)) phase_ = Phase::Finished;
    return;
  }
  if (got == 0) {
    // The client is done sending: a request still incomplete can never be answered.
    phase_ = Phase::Finished;
    return;
  }
  std::string_view bytes(buffer, static_cast<std::size_t>(got));
  switch (phase_) {
    case Phase::Skipping: {
      const auto skipped = static_cast<std::size_t>(std::min<std::uint64_t>(bodyToSkip_, bytes.size()));
      bodyToSkip_ -= skipped;
      input_.append(bytes.substr(skipped));
      if (bodyToSkip_ == 0) startWriting(now);
      return;
    }
    case Phase::Reading:
      input_.append(bytes);
      takeRequest(now);
      return;
    default:
      return;  // Lingering: what comes is dropped
  }
}

void HttpConnection::takeRequest(Clock::time_point now) {
  const std::size_t length = requestHeadLength(input_);
  if (length == 0 && input_.size() <= limits_.headBytes) return;  // more to come
  if (length == 0 || length > limits_.headBytes) {
    logMethod_.clear();
    logPath_.clear();
    return prepare(textAnswer(431, "the request's head is over " + std::to_string(limits_.headBytes) + " bytes\n"),
                   false, false, now);
  }
  HeadReading reading = readRequestHead(std::string_view(input_).substr(0, length));
  input_.erase(0, length);
  if (!reading.head) {
    logMethod_.clear();
    logPath_.clear();
    return prepare(textAnswer(reading.status, reading.why + "\n"), false, false, now);
  }
  const RequestHead& head = *reading.head;
  const std::optional<std::string> path = targetPath(head.target);
  logMethod_ = head.method;
  logPath_ = path ? *path : head.target;

  const std::optional<std::string> connection = head.field("connection");
  const bool http10 = head.minorVersion == 0;
  bool keepAlive = http10 ? connection && listHasToken(*connection, "keep-alive")
                          : !(connection && listHasToken(*connection, "close"));

  // The body, never used, is read past so that the next request on the connection is found;
  // one whose end cannot be found that way ends the connection after the answer.
  std::uint64_t body = 0;
  const std::optional<std::string> contentLength = head.field("content-length");
  if (head.field("transfer-encoding")) {
    keepAlive = false;
  } else if (contentLength) {
    const char* end = contentLength->data() + contentLength->size();
    const auto [stop, error] = std::from_chars(contentLength->data(), end, body);
    if (contentLength->empty() || error != std::errc() || stop != end) {
      return prepare(textAnswer(400, "bad Content-Length: " + *contentLength + "\n"), false, false, now);
    }
    if (body > limits_.bodyBytes) {
      return prepare(textAnswer(413, "request body over " + std::to_string(limits_.bodyBytes) + " bytes\n"),
                     false, false, now);
    }
    // A client waiting for "100 Continue" gets its answer at once and sends no body on this connection.
    const std::optional<std::string> expect = head.field("expect");
    if (body > 0 && expect && listHasToken(*expect, "100-continue")) {
      body = 0;
      keepAlive = false;
    }
  }

  Answer answer = answerRequest(root_, head, path);
  if (head.method == "HEAD") answer.hasBody = false;
  bodyToSkip_ = body;
  prepare(std::move(answer), keepAlive, http10 && keepAlive, now);
}

void HttpConnection::prepare(Answer answer, bool keepAlive, bool sayKeepAlive, Clock::time_point now) {
  answer_ = std::move(answer);
  closeAfter_ = !keepAlive;

  head_ = "HTTP/1.1 " + std::to_string(answer_.status) + " " + std::string(reasonPhrase(answer_.status)) + "\r\n";
  for (const auto& [name, value] : answer_.fields) head_ += name + ": " + value + "\r\n";
  if (answer_.status != 304) head_ += "Content-Length: " + std::to_string(answer_.contentLength()) + "\r\n";
  head_ += "X-Content-Type-Options: nosniff\r\n";
  head_ += "Date: " + httpDate(std::time(nullptr)) + "\r\n";
  if (closeAfter_) head_ += "Connection: close\r\n";
  if (sayKeepAlive) head_ += "Connection: keep-alive\r\n";
  head_ += "\r\n";
  if (!answer_.hasBody) answer_.file = FileHandle();  // its length is in the head; no more is needed
  headSent_ = 0;
  bodySent_ = 0;
  logPrefix_ = loggable(logMethod_) + " " + loggable(logPath_) + " " + std::to_string(answer_.status);
  logged_ = false;

  const auto skipped = static_cast<std::size_t>(std::min<std::uint64_t>(bodyToSkip_, input_.size()));
  input_.erase(0, skipped);
  bodyToSkip_ -= skipped;
  if (bodyToSkip_ > 0) {
    phase_ = Phase::Skipping;  // still within the request's time
    return;
  }
  startWriting(now);
}

void HttpConnection::startWriting(Clock::time_point now) {
  phase_ = Phase::Writing;
  deadline_ = now + limits_.sendStall;
  writeSome(now);
}

void HttpConnection::writeSome(Clock::time_point now) {
  const std::uint64_t bodyLength = answer_.hasBody ? answer_.contentLength() : 0;
  while (true) {
    ssize_t sent = 0;
    if (headSent_ < head_.size()) {
      const int more = bodySent_ < bodyLength ? MSG_MORE : 0;
      sent = ::send(fd_, head_.data() + headSent_, head_.size() - headSent_, MSG_NOSIGNAL | more);
      if (sent > 0) headSent_ += static_cast<std::size_t>(sent);
    } else if (bodySent_ >= bodyLength) {
      return finishAnswer(now);
    } else if (answer_.file) {
      auto offset = static_cast<off_t>(answer_.offset + bodySent_);
      const auto piece = static_cast<std::size_t>(std::min(bodyLength - bodySent_, kSendPiece));
      sent = ::sendfile(fd_, answer_.file.get(), &offset, piece);
      if (sent == 0) {
        // The file shrank under the answer: the length promised cannot be kept.
        phase_ = Phase::Finished;
        return;
      }
      if (sent > 0) bodySent_ += static_cast<std::uint64_t>(sent);
    } else {
      const auto at = static_cast<std::size_t>(bodySent_);
      sent = ::send(fd_, answer_.text.data() + at, answer_.text.size() - at, MSG_NOSIGNAL);
      if (sent > 0) bodySent_ += static_cast<std::uint64_t>(sent);
    }
    if (sent < 0) {
      if (!wouldBlock(errno)) phase_ = Phase::Finished;
      return;
    }
    deadline_ = now + limits_.sendStall;
  }
}

void HttpConnection::finishAnswer(Clock::time_point now) {
  logAnswer();
  answer_ = Answer();
  if (closeAfter_) return linger(now);
  phase_ = Phase::Reading;
  deadline_ = now + limits_.requestTime;
  requestWaiting_ = !input_.empty();
}

void HttpConnection::linger(Clock::time_point now) {
  ::shutdown(fd_, SHUT_WR);
  input_.clear();
  phase_ = Phase::Lingering;
  deadline_ = now + kLingerTime;
}

void HttpConnection::logAnswer() {
  if (logged_) return;
  logged_ = true;
  log_ << logPrefix_ << ' ' << bodySent_ << '\n' << std::flush;
}

}  // namespace escape
