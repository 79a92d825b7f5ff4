#pragma once
// HTTP GET as the game sees it: start a request, poll the client once per frame, read the result.
// Every backend (libcurl, fetch, the scripted fake) implements HttpClient and words its errors
// with the helpers below, so game code and its tests see the same texts everywhere.
#include <cstddef>
#include <memory>
#include <string>

namespace escape {

// Limits every request obeys. Zero-means-default is not used: these are the defaults.
struct HttpLimits {
  std::size_t maxBodyBytes = 1 << 20;  // a larger response is an error
  int maxRedirects = 5;                // redirects followed, http/https only
  // A connection (and, in the browser, a response's headers) not there by then is an error. Kept
  // well above the data download's own 20 s watch, which is the limit the player meets: the
  // client's limit is only a backstop for requests nothing else watches.
  long connectTimeoutMs = 60000;
};

// One GET, in flight or finished. The game polls it once per frame; nothing here blocks.
// Dropping the last shared_ptr of an unfinished request cancels its transfer.
class HttpRequest {
 public:
  virtual ~HttpRequest() = default;
  // The URL as passed to HttpClient::get.
  virtual const std::string& url() const = 0;
  // True once finished, with success or error; never goes back to false.
  virtual bool done() const = 0;
  // 0..1; 1 once done.
  virtual float progress() const = 0;
  // Empty on success; otherwise one line naming what failed and the URL.
  virtual const std::string& error() const = 0;
  // The body; complete only when done() and error() is empty.
  virtual const std::string& text() const = 0;
  // HTTP status, 0 when no response arrived.
  virtual int status() const = 0;
};

// Starts and advances GETs. Used from the game thread only.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Starts a GET. Never blocks and never throws: a bad URL gives a request that is done with an error.
  virtual std::shared_ptr<HttpRequest> get(const std::string& url) = 0;
  // Advances every transfer; the world calls it once at the start of each frame.
  virtual void poll() = 0;
  // Requests started and not yet done (the headless runner paces frames to the wall clock while > 0).
  virtual int inFlight() const = 0;
};

// True when url starts with http:// or https:// (scheme case-insensitive); the only URLs a client fetches.
inline bool isHttpUrl(const std::string& url) {
  auto startsWith = [&url](const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
      if (i >= url.size()) return false;
      char c = url[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != prefix[i]) return false;
    }
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

// The error of a URL that isHttpUrl refuses.
inline std::string unsupportedSchemeError(const std::string& url) {
  return "unsupported URL scheme: " + url;
}

// The error of a response whose status is 400 or more.
inline std::string httpStatusError(int status, const std::string& url) {
  return "HTTP " + std::to_string(status) + " from " + url;
}

// The error of a response whose body exceeds maxBodyBytes.
inline std::string bodyTooLargeError(std::size_t maxBodyBytes, const std::string& url) {
  return "response larger than " + std::to_string(maxBodyBytes) + " bytes from " + url;
}

// The error of a request that followed more than maxRedirects redirects.
inline std::string tooManyRedirectsError(int maxRedirects, const std::string& url) {
  return "too many redirects (more than " + std::to_string(maxRedirects) + ") from " + url;
}

}  // namespace escape
