#pragma once
// A scripted HttpClient for tests of game code: the test says what each URL answers and when,
// and reads back every URL the game asked for. It obeys the same rules as the real clients
// (http/https only, status >= 400 and oversized bodies are errors, with the same texts).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/http.h"

namespace escape {

class FakeHttpClient : public HttpClient {
 public:
  // What one URL answers. A request copies it when get() is called, so rescripting a URL
  // affects only later requests.
  struct Answer {
    int status = 200;          // a status of 400 or more finishes with the usual HTTP error
    std::string body;          // the body of a successful answer
    std::string error;         // when not empty: no response arrived, the request fails with this text
    bool never = false;        // the request stays in flight until dropped
    int afterPolls = 1;        // the answer arrives during this poll() after get(); at least 1
  };

  // limits.maxBodyBytes applies to scripted bodies; the other limits have no meaning here.
  explicit FakeHttpClient(HttpLimits limits = {});

  // Scripts url to answer 200 with body during the afterPolls-th poll after each get().
  void respond(const std::string& url, std::string body, int afterPolls = 1);
  // Scripts url to answer with status (and body) during the afterPolls-th poll.
  void respondStatus(const std::string& url, int status, std::string body = {}, int afterPolls = 1);
  // Scripts url to fail without a response (status 0) with the error text, as a refused connection does.
  void fail(const std::string& url, std::string error, int afterPolls = 1);
  // Scripts url to never answer: its requests stay in flight until the game drops them.
  void neverAnswer(const std::string& url);
  // Scripts url with a full answer.
  void script(const std::string& url, Answer answer);

  // Every URL passed to get(), in call order, including refused ones.
  const std::vector<std::string>& requests() const { return requests_; }

  std::shared_ptr<HttpRequest> get(const std::string& url) override;
  // Counts one poll for every request in flight and finishes those whose answer is due.
  // A URL that nobody scripted fails at its first poll, naming the URL.
  void poll() override;
  int inFlight() const override;

 private:
  class Request;

  HttpLimits limits_;
  std::map<std::string, Answer> answers_;
  std::vector<std::string> requests_;
  // Requests not yet done; dropped ones expire here and count as cancelled.
  std::vector<std::weak_ptr<Request>> pending_;
};

}  // namespace escape
