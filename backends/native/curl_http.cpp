#include "native/curl_http.h"

#include <algorithm>
#include <new>
#include <utility>

namespace escape {

// One GET. While in flight it owns an easy handle attached to the client's multi handle;
// whoever ends first (the request dropped, the transfer finished, the client destroyed)
// detaches it, so neither can touch the other once it is gone.
class CurlHttpClient::Request : public HttpRequest {
 public:
  Request(std::string url, const HttpLimits& limits) : url_(std::move(url)), limits_(limits) {}
  // Detaches an unfinished transfer from the multi handle, which closes its connection.
  ~Request() override { release(); }
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

  const std::string& url() const override { return url_; }
  bool done() const override { return done_; }
  float progress() const override { return done_ ? 1.0f : progress_; }
  const std::string& error() const override { return error_; }
  const std::string& text() const override { return text_; }
  int status() const override { return status_; }

  // Sets up the transfer and attaches it to multi; on failure the request is done with an error.
  void start(CURLM* multi) {
    if (!isHttpUrl(url_)) return fail(unsupportedSchemeError(url_));
    if (multi == nullptr) return fail("GET " + url_ + " failed: no libcurl multi handle");
    easy_ = curl_easy_init();
    if (easy_ == nullptr) return fail("GET " + url_ + " failed: curl_easy_init returned null");
    errorBuffer_[0] = '\0';
    const long redirects = std::max(limits_.maxRedirects, 0);
    const CURLcode set[] = {
        curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str()),
        curl_easy_setopt(easy_, CURLOPT_PRIVATE, this),
        curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_),
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Request::onWrite),
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this),
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L),
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https"),
        curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"),
        curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L),
        curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, redirects),
        curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs),
        curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(limits_.maxBodyBytes)),
    };
    for (CURLcode code : set)
      if (code != CURLE_OK) return fail(curlFailure(code));
    if (CURLMcode code = curl_multi_add_handle(multi, easy_); code != CURLM_OK)
      return fail("GET " + url_ + " failed: " + curl_multi_strerror(code));
    multi_ = multi;
  }

  // Refreshes progress from the transfer's counters. Called by poll while in flight.
  void updateProgress() {
    if (done_ || easy_ == nullptr) return;
    curl_off_t received = 0;
    curl_off_t length = -1;
    curl_easy_getinfo(easy_, CURLINFO_SIZE_DOWNLOAD_T, &received);
    curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // 1 is kept for done, so a complete body still being checked reads just under it.
    if (length > 0)
      progress_ = std::clamp(static_cast<float>(received) / static_cast<float>(length), 0.0f, 0.99f);
  }

  // Turns curl's verdict into status, error and text, and releases the transfer. Called by poll.
  void finish(CURLcode result) {
    long code = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
    status_ = static_cast<int>(code);
    const std::string where = url_ + redirectNote();
    if (status_ >= 400)
      error_ = httpStatusError(status_, where);
    else if (tooLarge_ || result == CURLE_FILESIZE_EXCEEDED)
      error_ = bodyTooLargeError(limits_.maxBodyBytes, where);
    else if (result == CURLE_TOO_MANY_REDIRECTS)
      error_ = tooManyRedirectsError(std::max(limits_.maxRedirects, 0), url_);
    else if (result == CURLE_UNSUPPORTED_PROTOCOL)
      // The URL itself was checked before starting, so only a redirect can lead here.
      error_ = "redirect to an unsupported URL scheme from " + url_ + ": " + curlMessage(result);
    else if (result != CURLE_OK)
      error_ = curlFailure(result);
    if (error_.empty())
      text_ = std::move(body_);
    body_.clear();
    body_.shrink_to_fit();
    done_ = true;
    release();
  }

  // Ends an unfinished transfer because the client is going away.
  void cancel() {
    if (done_) return;
    release();
    body_.clear();
    fail("GET " + url_ + " cancelled: the HTTP client was destroyed first");
  }

 private:
  // Body bytes from curl; returning less than given aborts the transfer.
  static size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Request*>(user);
    const size_t bytes = size * count;
    // body_ never exceeds the cap, so the subtraction cannot wrap.
    if (bytes > self->limits_.maxBodyBytes - self->body_.size()) {
      self->tooLarge_ = true;
      return 0;
    }
    try {
      self->body_.append(data, bytes);
    } catch (const std::bad_alloc&) {
      return 0;
    }
    return bytes;
  }

  void fail(std::string error) {
    error_ = std::move(error);
    done_ = true;
  }

  // Detaches from the multi handle (if attached) and frees the easy handle.
  void release() {
    if (easy_ == nullptr) return;
    if (multi_ != nullptr) curl_multi_remove_handle(multi_, easy_);
    multi_ = nullptr;
    curl_easy_cleanup(easy_);
    easy_ = nullptr;
  }

  std::string curlMessage(CURLcode code) const {
    return errorBuffer_[0] != '\0' ? std::string(errorBuffer_) : std::string(curl_easy_strerror(code));
  }

  std::string curlFailure(CURLcode code) const {
    return "GET " + url_ + " failed: " + curlMessage(code);
  }

  // " (redirected to URL)" when the transfer ended somewhere else than url_, else empty.
  std::string redirectNote() const {
    char* effective = nullptr;
    curl_easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &effective);
    if (effective == nullptr || url_ == effective) return {};
    return std::string(" (redirected to ") + effective + ")";
  }

  std::string url_;
  HttpLimits limits_;
  CURL* easy_ = nullptr;    // owned; null before start and once finished or cancelled
  CURLM* multi_ = nullptr;  // the client's handle while easy_ is attached to it
  char errorBuffer_[CURL_ERROR_SIZE];
  std::string body_;        // received so far
  bool tooLarge_ = false;   // the write callback stopped the transfer at the cap
  bool done_ = false;
  float progress_ = 0;
  int status_ = 0;
  std::string error_;
  std::string text_;
};

CurlHttpClient::CurlHttpClient(HttpLimits limits) : limits_(limits) {
  curlReady_ = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (curlReady_) multi_ = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
  for (auto& weak : pending_)
    if (auto request = weak.lock()) request->cancel();
  if (multi_ != nullptr) curl_multi_cleanup(multi_);
  if (curlReady_) curl_global_cleanup();
}

std::shared_ptr<HttpRequest> CurlHttpClient::get(const std::string& url) {
  auto request = std::make_shared<Request>(url, limits_);
  request->start(multi_);
  if (!request->done()) pending_.push_back(request);
  return request;
}

void CurlHttpClient::poll() {
  if (multi_ == nullptr) return;
  int running = 0;
  curl_multi_perform(multi_, &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    // Copy out before finish() removes the handle, which invalidates the message.
    CURL* easy = message->easy_handle;
    const CURLcode result = message->data.result;
    Request* request = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &request);
    // Only live requests are attached: a dropped one removed its handle and its messages.
    if (request != nullptr) request->finish(result);
  }
  std::erase_if(pending_, [](const std::weak_ptr<Request>& weak) {
    auto request = weak.lock();
    return !request || request->done();
  });
  for (auto& weak : pending_)
    if (auto request = weak.lock()) request->updateProgress();
}

int CurlHttpClient::inFlight() const {
  return static_cast<int>(std::count_if(pending_.begin(), pending_.end(),
                                        [](const std::weak_ptr<Request>& weak) {
                                          auto request = weak.lock();
                                          return request && !request->done();
                                        }));
}

}  // namespace escape
