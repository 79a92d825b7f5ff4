/*
 * Runs GETs through the page's fetch and turns their outcome into a body or a one-line error. A
 * FetchTransfer starts its request when constructed, then each poll reads the page's state until
 * it is final, copies the results out and releases the request. FetchHttpClient wraps transfers in
 * Requests that the caller owns; it keeps only weak pointers, so dropping the last reference
 * cancels a running GET. Requests advance only while the client's poll is called.
 */
#include "web/browser_http.h"

#include <algorithm>
#include <cstdlib>

#include "web/browser_bridge.h"

namespace escape {

namespace {
// A malloc'd string from the page as std::string (freed here).
std::string taken(char* s) {
  // Null becomes an empty string, which callers test with empty(); free accepts null.
  std::string out = s ? s : "";
  std::free(s);
  return out;
}
}  // namespace

FetchTransfer::FetchTransfer(const std::string& url, std::size_t maxBytes, long connectTimeoutMs)
    : url_(url), maxBytes_(maxBytes), connectTimeoutMs_(connectTimeoutMs) {
  // A refused URL leaves id_ at 0, so the destructor has nothing to release.
  if (!isHttpUrl(url)) {
    done_ = true;
    progress_ = 1;
    error_ = unsupportedSchemeError(url);
    return;
  }
  // The bridge takes int, so both limits are capped at 2^30 before the cast; a time-out of 0 or
  // less becomes 1 ms.
  id_ = escape_web_fetch_start(url.c_str(), static_cast<int>(std::min<std::size_t>(maxBytes, 1u << 30)),
                               static_cast<int>(std::clamp<long>(connectTimeoutMs, 1, 1 << 30)));
}

FetchTransfer::~FetchTransfer() {
  if (id_) escape_web_fetch_release(id_);
}

bool FetchTransfer::poll() {
  if (done_) return true;
  int out[3] = {0, 0, 0};
  const int state = escape_web_fetch_poll(id_, out);
  status_ = out[0];
  // 512 of 2048 bytes gives 0.25; an unknown total (0) leaves progress unchanged.
  if (out[2] > 0) progress_ = std::min(0.99f, static_cast<float>(out[1]) / static_cast<float>(out[2]));
  if (state == 0) return false;
  switch (state) {
    case 1: {
      body_.resize(static_cast<std::size_t>(out[1]));
      if (!body_.empty()) escape_web_fetch_body(id_, reinterpret_cast<std::uint8_t*>(body_.data()), out[1]);
      storedCopy_ = taken(escape_web_fetch_stored(id_));
      break;
    }
    case 2: {
      std::string where = taken(escape_web_fetch_message(id_));
      error_ = httpStatusError(status_, where.empty() ? url_ : where);
      break;
    }
    case 3:
      error_ = bodyTooLargeError(maxBytes_, url_);
      break;
    case 5:
      error_ = "GET " + url_ + " failed: no response within " + std::to_string(connectTimeoutMs_) + " ms";
      break;
    default: {
      std::string why = taken(escape_web_fetch_message(id_));
      error_ = "GET " + url_ + " failed: " + (why.empty() ? std::string("the network request failed") : why);
      break;
    }
  }
  // Must follow the copies above, since the page forgets the request here. Clearing id_ keeps the
  // destructor from releasing it again.
  escape_web_fetch_release(id_);
  id_ = 0;
  done_ = true;
  progress_ = 1;
  return true;
}

// ---- the client

class FetchHttpClient::Request : public HttpRequest {
 public:
  Request(const std::string& url, const HttpLimits& limits) : url_(url), transfer_(url, limits.maxBodyBytes, limits.connectTimeoutMs) {}
  const std::string& url() const override { return url_; }
  bool done() const override { return transfer_.done(); }
  float progress() const override { return transfer_.progress(); }
  const std::string& error() const override { return transfer_.error(); }
  const std::string& text() const override { return transfer_.body(); }
  int status() const override { return transfer_.status(); }
  // Advances the transfer; true when it finished now.
  bool poll() { return !transfer_.done() && transfer_.poll(); }
  const std::string& storedCopy() const { return transfer_.storedCopy(); }

 private:
  std::string url_;
  FetchTransfer transfer_;
};

std::shared_ptr<HttpRequest> FetchHttpClient::get(const std::string& url) {
  auto r = std::make_shared<Request>(url, limits_);
  // A request refused at once is never listed, as it needs no polling.
  if (!r->done()) live_.push_back(r);
  return r;
}

void FetchHttpClient::poll() {
  for (auto& w : live_) {
    auto r = w.lock();
    // r->poll() is true only on the call that finishes the request, so a stored copy is logged
    // once. It stands before the log_ test so that transfers advance without a log too.
    if (!r || !r->poll() || r->storedCopy().empty() || !log_) continue;
    // "2026-12-24T21:05:00.000Z" -> "2026-12-24 21:05 UTC"
    std::string when = r->storedCopy().substr(0, 16);
    if (when.size() == 16 && when[10] == 'T') when = when.substr(0, 10) + " " + when.substr(11) + " UTC";
    log_("offline: the network cannot be reached; playing on the copy of " + r->url() + " stored " + when);
  }
  std::erase_if(live_, [](const std::weak_ptr<Request>& w) {
    auto r = w.lock();
    return !r || r->done();
  });
}

int FetchHttpClient::inFlight() const {
  // Requests dropped since the last poll are still listed, so expired pointers are not counted.
  return static_cast<int>(std::count_if(live_.begin(), live_.end(), [](const std::weak_ptr<Request>& w) {
    auto r = w.lock();
    return r && !r->done();
  }));
}

}  // namespace escape
