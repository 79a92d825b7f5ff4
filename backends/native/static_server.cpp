#include "native/static_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace escape {
namespace {

namespace fs = std::filesystem;

struct TypeByExtension {
  std::string_view extension;  // lower case, with the dot
  std::string_view type;
};

constexpr std::array kContentTypes{
    TypeByExtension{".html", "text/html; charset=utf-8"},
    TypeByExtension{".htm", "text/html; charset=utf-8"},
    TypeByExtension{".js", "text/javascript; charset=utf-8"},
    TypeByExtension{".mjs", "text/javascript; charset=utf-8"},
    TypeByExtension{".wasm", "application/wasm"},
    TypeByExtension{".json", "application/json"},
    TypeByExtension{".txt", "text/plain; charset=utf-8"},
    TypeByExtension{".svg", "image/svg+xml"},
    TypeByExtension{".png", "image/png"},
    TypeByExtension{".jpg", "image/jpeg"},
    TypeByExtension{".jpeg", "image/jpeg"},
    TypeByExtension{".mp3", "audio/mpeg"},
    TypeByExtension{".ogg", "audio/ogg"},
    TypeByExtension{".wav", "audio/wav"},
    TypeByExtension{".css", "text/css; charset=utf-8"},
    TypeByExtension{".ico", "image/x-icon"},
    TypeByExtension{".webmanifest", "application/manifest+json"},
};

constexpr std::string_view kDefaultType = "application/octet-stream";
constexpr std::string_view kTextType = "text/plain; charset=utf-8";
constexpr std::string_view kAllowedMethods = "GET, HEAD";
// Files are sent in pieces of this many bytes, never read whole into memory.
constexpr std::size_t kFileChunkBytes = 64 * 1024;
// Request bodies are never used; anything larger than this is refused before it is read.
constexpr std::size_t kMaxRequestBodyBytes = 1024 * 1024;
// Seconds an idle kept-alive connection is held; stop() may wait this long for one.
constexpr time_t kKeepAliveSeconds = 1;

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return text;
}

// "host:port", with an IPv6 host in brackets.
std::string hostAndPort(const std::string& host, int port) {
  const bool ipv6 = host.find(':') != std::string::npos;
  return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

// A path as it may be written in a Location header: unreserved bytes and '/' as they are,
// every other byte percent-encoded.
std::string encodeUrlPath(std::string_view path) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string out;
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

// A decoded request path (or method) made safe for one log field: control bytes and spaces
// percent-encoded, UTF-8 left readable; "-" when there is none.
std::string loggable(std::string_view path) {
  if (path.empty()) return "-";
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string out;
  for (const char ch : path) {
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

// Whether path (canonical) is root (canonical) or lies below it, compared by whole components
// so that a sibling such as "/srv/root-old" is not taken for "/srv/root".
bool isWithin(const fs::path& root, const fs::path& path) {
  return std::mismatch(root.begin(), root.end(), path.begin(), path.end()).first == root.end();
}

// What a request path names under the root.
struct Lookup {
  int status = 404;       // 200: file; 301: location; otherwise the error to answer
  fs::path file;          // canonical, a regular file under the root (200)
  fs::path namedAs;       // the name asked for, whose extension sets the type (200)
  std::string location;   // where the folder really is, with its slash (301)
};

// Finds the file a decoded URL path names. ".." segments and NUL bytes are refused (400);
// anything that resolves outside the root, through symbolic links included, is refused (403);
// a folder serves its index.html; a folder asked for without its trailing slash is redirected
// so that the page's relative links resolve inside it.
Lookup lookUp(const fs::path& root, const std::string& urlPath) {
  if (urlPath.empty() || urlPath.front() != '/') return {400};
  fs::path named = root;
  std::size_t start = 1;
  while (start <= urlPath.size()) {
    const std::size_t slash = std::min(urlPath.find('/', start), urlPath.size());
    const std::string_view segment(urlPath.data() + start, slash - start);
    start = slash + 1;
    if (segment.find('\0') != std::string_view::npos || segment == "..") return {400};
    if (segment.empty() || segment == ".") continue;
    named /= fs::path(std::string(segment));
  }

  std::error_code error;
  fs::path real = fs::canonical(named, error);
  if (error) return {404};
  if (!isWithin(root, real)) return {403};
  if (fs::is_directory(real, error)) {
    named /= "index.html";
    real = fs::canonical(real / "index.html", error);
    if (error) return {404};
    if (!isWithin(root, real)) return {403};
    if (!fs::is_regular_file(real, error)) return {404};
    if (urlPath.back() != '/') return {301, {}, {}, encodeUrlPath(urlPath) + "/"};
    return {200, real, named};
  }
  // A file asked for as if it were a folder does not exist.
  if (urlPath.back() == '/' || !fs::is_regular_file(real, error)) return {404};
  return {200, real, named};
}

// Sends text as the body. Through a content provider, like files, so that no body is ever
// compressed and the bytes logged are the bytes of the text.
void sendText(httplib::Response& res, int status, std::string text) {
  res.status = status;
  auto body = std::make_shared<const std::string>(std::move(text));
  res.set_content_provider(
      body->size(), std::string(kTextType),
      [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        return sink.write(body->data() + offset, std::min(length, body->size() - offset));
      });
}

// A file being sent: read one piece at a time by the worker thread answering the request.
struct OpenFile {
  std::ifstream in;
  std::vector<char> buffer = std::vector<char>(kFileChunkBytes);
};

// Answers GET or HEAD of urlPath from root.
void serveFile(const fs::path& root, const std::string& urlPath, httplib::Response& res) {
  const Lookup found = lookUp(root, urlPath);
  switch (found.status) {
    case 200:
      break;
    case 301:
      res.set_redirect(found.location, 301);
      return;
    case 400:
      return sendText(res, 400, "bad path: " + urlPath + "\n");
    case 403:
      return sendText(res, 403, "outside the served folder: " + urlPath + "\n");
    default:
      return sendText(res, 404, "not found: " + urlPath + "\n");
  }

  std::error_code error;
  const std::uintmax_t size = fs::file_size(found.file, error);
  auto file = std::make_shared<OpenFile>();
  file->in.open(found.file, std::ios::binary);
  if (error || !file->in) return sendText(res, 403, "cannot read: " + urlPath + "\n");

  res.status = 200;
  const std::string type(contentTypeFor(found.namedAs));
  if (size == 0) return res.set_content("", type);
  res.set_content_provider(
      static_cast<std::size_t>(size), type,
      [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        const std::size_t want = std::min(length, file->buffer.size());
        file->in.seekg(static_cast<std::streamoff>(offset));
        file->in.read(file->buffer.data(), static_cast<std::streamsize>(want));
        const std::streamsize got = file->in.gcount();
        // Nothing to read where the file should go on: it shrank; drop the connection.
        if (got <= 0) return false;
        return sink.write(file->buffer.data(), static_cast<std::size_t>(got));
      });
}

void refuseMethod(const httplib::Request& req, httplib::Response& res) {
  res.set_header("Allow", std::string(kAllowedMethods));
  sendText(res, 405, "method not allowed: " + req.method + " (only GET and HEAD)\n");
}

// Body bytes the response put on the wire.
std::size_t bytesSent(const httplib::Request& req, const httplib::Response& res) {
  if (req.method == "HEAD") return 0;
  const std::string length = res.get_header_value("Content-Length");
  std::size_t bytes = res.body.size();
  if (!length.empty()) std::from_chars(length.data(), length.data() + length.size(), bytes);
  return bytes;
}

// Why a bind failed, from the errno it left.
std::string bindFailure(int error) {
  if (error == EADDRINUSE) return "the port is already in use";
  if (error != 0) return std::system_category().message(error);
  return "the host name could not be resolved";
}

}  // namespace

std::string_view contentTypeFor(const std::filesystem::path& file) {
  const std::string extension = lowerCase(file.extension().string());
  for (const auto& entry : kContentTypes) {
    if (entry.extension == extension) return entry.type;
  }
  return kDefaultType;
}

StaticServer::StaticServer(const std::filesystem::path& root, std::ostream& log)
    : log_(log), http_(std::make_unique<httplib::Server>()) {
  std::error_code error;
  root_ = fs::canonical(root, error);
  if (error || !fs::is_directory(root_, error)) {
    throw std::invalid_argument("server root is not a folder: " + root.string());
  }

  // Only this server may listen on its port: httplib's default would let a second server
  // share it (SO_REUSEPORT) and take half the requests.
  http_->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  // Headers and body go out in separate writes; without this a kept-alive connection waits on
  // the peer's delayed acknowledgement for every response.
  http_->set_tcp_nodelay(true);
  http_->set_keep_alive_timeout(kKeepAliveSeconds);
  http_->set_payload_max_length(kMaxRequestBodyBytes);
  http_->set_default_headers({{"Cache-Control", "no-cache"}, {"X-Content-Type-Options", "nosniff"}});

  using Handled = httplib::Server::HandlerResponse;
  http_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (req.method == "GET" || req.method == "HEAD") {
      serveFile(root_, req.path, res);
      return Handled::Handled;
    }
    // Methods that may carry a body go through routing, which reads the body first, so that a
    // kept-alive connection stays in step; the others are refused here.
    const bool routed = req.method == "POST" || req.method == "PUT" || req.method == "PATCH" ||
                        req.method == "DELETE" || req.method == "OPTIONS";
    if (routed) return Handled::Unhandled;
    refuseMethod(req, res);
    return Handled::Handled;
  });
  const std::string anyPath = R"([\s\S]*)";
  http_->Post(anyPath, refuseMethod);
  http_->Put(anyPath, refuseMethod);
  http_->Patch(anyPath, refuseMethod);
  http_->Delete(anyPath, refuseMethod);
  http_->Options(anyPath, refuseMethod);

  http_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    const std::string line = loggable(req.method) + " " + loggable(req.path) + " " +
                             std::to_string(res.status) + " " + std::to_string(bytesSent(req, res));
    const std::lock_guard lock(logMutex_);
    log_ << line << '\n' << std::flush;
  });
}

StaticServer::~StaticServer() = default;

void StaticServer::bind(const std::string& host, int port) {
  const std::string where = hostAndPort(host, port);
  if (port_ != 0) throw std::logic_error("server already bound; cannot also listen on " + where);
  if (port < 0 || port > 65535) throw std::runtime_error("cannot listen on " + where + ": no such port");
  errno = 0;
  int bound = -1;
  if (port == 0) {
    bound = http_->bind_to_any_port(host);
  } else if (http_->bind_to_port(host, port)) {
    bound = port;
  }
  const int error = errno;
  if (bound <= 0) throw std::runtime_error("cannot listen on " + where + ": " + bindFailure(error));
  port_ = bound;
}

int StaticServer::port() const { return port_; }

const std::filesystem::path& StaticServer::root() const { return root_; }

bool StaticServer::run() {
  running_ = true;
  bool served = port_ != 0;
  if (served && !stopRequested_) served = http_->listen_after_bind();
  running_ = false;
  return served;
}

void StaticServer::stop() {
  stopRequested_ = true;
  const std::lock_guard lock(stopMutex_);
  if (listenerStopped_) return;
  // run() may have passed its look at stopRequested_ without listening yet; a stop before the
  // listener is up would be lost, so wait for it (or for run() to give up).
  while (running_ && !http_->is_running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (http_->is_running()) {
    http_->stop();
    listenerStopped_ = true;
  }
}

}  // namespace escape
