#pragma once
// HttpClient over libcurl's multi interface, for the desktop and headless targets.
// Non-blocking: poll() advances every transfer by one curl_multi_perform and never waits.
#include <curl/curl.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/http.h"

namespace escape {

class CurlHttpClient : public HttpClient {
 public:
  // Every request obeys limits. Initialises libcurl for the client's lifetime (reference counted).
  explicit CurlHttpClient(HttpLimits limits = {});
  // Cancels every unfinished request: each becomes done with an error naming its URL.
  // Requests may be kept and read after the client is gone.
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  std::shared_ptr<HttpRequest> get(const std::string& url) override;
  // One curl_multi_perform, then finishes the transfers it completed and updates progress.
  void poll() override;
  int inFlight() const override;

 private:
  class Request;

  HttpLimits limits_;
  bool curlReady_ = false;   // curl_global_init succeeded; balanced in the destructor
  CURLM* multi_ = nullptr;   // owns the transfers and the connection cache
  // Requests attached to multi_; dropped ones expire (their destructor detached them).
  std::vector<std::weak_ptr<Request>> pending_;
};

}  // namespace escape
