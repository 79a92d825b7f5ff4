/*
 * Plays back scripted HTTP answers without a network. The scripting calls all store one Answer per
 * URL through script(); get() copies that Answer into a new request, and poll() moves the waiting
 * requests on by one step. The caller owns the request while the client keeps only a weak pointer,
 * so dropping the last shared pointer cancels it.
 */
#include "platform/fake_http.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace escape {

// One scripted GET. Holds a copy of its answer (none when the URL was not scripted).
class FakeHttpClient::Request : public HttpRequest {
 public:
  Request(std::string url, std::optional<Answer> answer)
      : url_(std::move(url)), answer_(std::move(answer)) {}

  const std::string& url() const override { return url_; }
  bool done() const override { return done_; }
  float progress() const override { return done_ ? 1.0f : 0.0f; }
  const std::string& error() const override { return error_; }
  const std::string& text() const override { return text_; }
  int status() const override { return status_; }

  // Finishes at once with an error and no response (a refused URL).
  void failNow(std::string error) {
    error_ = std::move(error);
    done_ = true;
  }

  // Counts one poll; finishes when the answer is due. Called by FakeHttpClient::poll.
  void onPoll(const HttpLimits& limits) {
    if (done_) return;
    if (!answer_) {
      failNow("no answer scripted in FakeHttpClient for " + url_);
      return;
    }
    if (answer_->never) return;
    // The count includes the current poll: with afterPolls 3, the first two polls reach 1 and 2
    // and return, and the third reaches 3 and finishes.
    if (++polls_ < answer_->afterPolls) return;
    done_ = true;
    // A scripted error wins over the status and body, so status() stays 0 and text() stays empty.
    if (!answer_->error.empty()) {
      error_ = answer_->error;
      return;
    }
    status_ = answer_->status;
    // The status is already stored, so a 404 reports both its code and an error, but its body is
    // not passed on. Below 400, a body of exactly maxBodyBytes is still accepted.
    if (status_ >= 400) {
      error_ = httpStatusError(status_, url_);
    } else if (answer_->body.size() > limits.maxBodyBytes) {
      error_ = bodyTooLargeError(limits.maxBodyBytes, url_);
    } else {
      text_ = std::move(answer_->body);
    }
  }

 private:
  std::string url_;
  std::optional<Answer> answer_;
  int polls_ = 0;
  bool done_ = false;
  int status_ = 0;
  std::string error_;
  std::string text_;
};

FakeHttpClient::FakeHttpClient(HttpLimits limits) : limits_(limits) {}

void FakeHttpClient::respond(const std::string& url, std::string body, int afterPolls) {
  script(url, Answer{.status = 200, .body = std::move(body), .afterPolls = afterPolls});
}

void FakeHttpClient::respondStatus(const std::string& url, int status, std::string body,
                                   int afterPolls) {
  script(url, Answer{.status = status, .body = std::move(body), .afterPolls = afterPolls});
}

void FakeHttpClient::fail(const std::string& url, std::string error, int afterPolls) {
  script(url, Answer{.status = 0, .error = std::move(error), .afterPolls = afterPolls});
}

void FakeHttpClient::neverAnswer(const std::string& url) {
  script(url, Answer{.never = true});
}

void FakeHttpClient::script(const std::string& url, Answer answer) {
  answer.afterPolls = std::max(answer.afterPolls, 1);
  answers_[url] = std::move(answer);
}

std::shared_ptr<HttpRequest> FakeHttpClient::get(const std::string& url) {
  requests_.push_back(url);
  std::optional<Answer> answer;
  if (auto it = answers_.find(url); it != answers_.end()) answer = it->second;
  auto request = std::make_shared<Request>(url, std::move(answer));
  // A refused URL is done before get() returns and never enters pending_, so inFlight() does not
  // count it.
  if (!isHttpUrl(url)) {
    request->failNow(unsupportedSchemeError(url));
  } else {
    pending_.push_back(request);
  }
  return request;
}

void FakeHttpClient::poll() {
  // The locked pointer keeps a request alive while it is polled. Finished and dropped requests are
  // erased after the loop, so the vector does not change under it.
  for (auto& weak : pending_)
    if (auto request = weak.lock()) request->onPoll(limits_);
  std::erase_if(pending_, [](const std::weak_ptr<Request>& weak) {
    auto request = weak.lock();
    return !request || request->done();
  });
}

int FakeHttpClient::inFlight() const {
  return static_cast<int>(std::count_if(pending_.begin(), pending_.end(),
                                        [](const std::weak_ptr<Request>& weak) {
                                          // A request dropped since the last poll() still has an
                                          // expired entry here, which must not count.
                                          auto request = weak.lock();
                                          return request && !request->done();
                                        }));
}

}  // namespace escape
