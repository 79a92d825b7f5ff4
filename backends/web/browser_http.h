#pragma once
// HTTP GET through the browser's fetch(): the same rules as the native client (http and https
// only, bodies up to HttpLimits::maxBodyBytes, a connection time-out) and the same error texts
// (http.h). Redirects are the browser's to follow; it allows more than maxRedirects.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/http.h"

namespace escape {

class FetchHttpClient : public HttpClient {
 public:
  // Every request obeys limits (the body cap and the connection time-out).
  explicit FetchHttpClient(HttpLimits limits = {}) : limits_(limits) {}
  // Where the client says that an answer is the copy the page's service worker kept, because
  // the network could not be reached: one line per such answer (the game's log).
  void setLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }
  std::shared_ptr<HttpRequest> get(const std::string& url) override;
  void poll() override;
  int inFlight() const override;

 private:
  class Request;
  HttpLimits limits_;
  std::function<void(const std::string&)> log_;
  std::vector<std::weak_ptr<Request>> live_;
};

// One GET in the page, polled by whoever holds it; also what the app services' file loads use.
class FetchTransfer {
 public:
  // Starts the GET at once; a URL that is not http or https is done with an error instead.
  FetchTransfer(const std::string& url, std::size_t maxBytes, long connectTimeoutMs);
  // Stops the transfer in the page if it is still running.
  ~FetchTransfer();
  FetchTransfer(const FetchTransfer&) = delete;
  FetchTransfer& operator=(const FetchTransfer&) = delete;

  // Reads the page's state once; true when the transfer has finished (then it is let go).
  bool poll();
  bool done() const { return done_; }
  // Body bytes received over the expected length (below 1 until done; 1 once done).
  float progress() const { return progress_; }
  // The HTTP status; 0 when no response arrived.
  int status() const { return status_; }
  // Empty on success; else one line naming what failed and the URL (http.h wording).
  const std::string& error() const { return error_; }
  // The body; complete when done() and error() is empty.
  const std::string& body() const { return body_; }
  // When the body is the copy the service worker keeps for want of a network: when that copy
  // was stored (ISO 8601); else empty.
  const std::string& storedCopy() const { return storedCopy_; }

 private:
  std::string url_;
  std::size_t maxBytes_;
  long connectTimeoutMs_;
  int id_ = 0;
  bool done_ = false;
  float progress_ = 0;
  int status_ = 0;
  std::string error_, body_, storedCopy_;
};

}  // namespace escape
