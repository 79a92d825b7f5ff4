/*
 * Gives the game its HTTP requests as snapshots, fed by a real client or by recorded items;
 * whether live_ is set decides which. get() numbers a request by its place in requests_. With a
 * live client, get() and poll() refresh the snapshots and tell the listener; without one, they
 * apply the items that expect() queued. In a replay expect() comes before the frame, poll() at its
 * start and takeMismatch() after it.
 */
#include "session/answered_http.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace escape {

namespace {
// Compares bits, not values: an unchanged NaN counts as the same and is not told again at each
// poll, while 0 and -0 count as different.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

// What the game holds: the state last taken from the live request (or given by the recording).
class AnsweredHttp::Request : public HttpRequest {
 public:
  Request(int number, std::string url, std::shared_ptr<HttpRequest> live)
      : n(number), url_(std::move(url)), live_(std::move(live)) {}
  const std::string& url() const override { return url_; }
  bool done() const override { return done_; }
  // A finished request reads 1 even if it failed, whatever progress was stored last.
  float progress() const override { return done_ ? 1.0f : progress_; }
  const std::string& error() const override { return error_; }
  const std::string& text() const override { return text_; }
  int status() const override { return status_; }

  // Takes the live request's state; tells listener what changed.
  void refresh(AnswerListener* listener) {
    // A replay has no live request, so its state changes through setProgress() and finish() alone.
    if (done_ || !live_) return;
    if (live_->done()) {
      finish(live_->status(), live_->error(), live_->text());
      // finish() took its strings by value, so nothing here still refers to the live request.
      live_.reset();
      if (listener) listener->httpDone(n, status_, error_, text_);
      return;
    }
    const float p = live_->progress();
    if (!sameBits(p, progress_)) {
      progress_ = p;
      if (listener) listener->httpProgress(n, p);
    }
  }
  void setProgress(float p) { progress_ = p; }
  void finish(int status, std::string error, std::string text) {
    done_ = true;
    status_ = status;
    error_ = std::move(error);
    text_ = std::move(text);
  }

  const int n;

 private:
  std::string url_;
  std::shared_ptr<HttpRequest> live_;  // dropping it cancels the transfer
  float progress_ = 0;
  bool done_ = false;
  int status_ = 0;
  std::string error_, text_;
};

AnsweredHttp::~AnsweredHttp() = default;

std::shared_ptr<HttpRequest> AnsweredHttp::get(const std::string& url) {
  const int n = static_cast<int>(requests_.size());
  std::shared_ptr<HttpRequest> live = live_ ? live_->get(url) : nullptr;
  auto r = std::make_shared<Request>(n, url, std::move(live));
  requests_.push_back(r);
  if (live_) {
    if (listener_) listener_->httpGet(n, url);
    // Comes after httpGet so that the listener hears of the request before its answer, which may
    // be there already.
    r->refresh(listener_);
    return r;
  }
  auto it = std::find_if(expected_.begin(), expected_.end(), [n](const RecordedItem& e) {
    return e.kind == RecordedItem::Kind::HttpGet && e.n == n;
  });
  // The request is still returned, and stays unfinished unless a later recorded item carries its
  // number.
  if (it == expected_.end()) {
    mismatch("the game started request " + std::to_string(n) + " (" + url + "), which the recording does not have here");
    return r;
  }
  if (it->text != url) mismatch("request " + std::to_string(n) + " is for " + url + ", recorded for " + it->text);
  expected_.erase(it);
  // Its answers of this frame were taken at its start.
  for (auto e = expected_.begin(); e != expected_.end();) {
    // Applied in queued order: progress 0.5 and then done leave the request done before get()
    // returns.
    if (e->n == n && e->kind != RecordedItem::Kind::HttpGet) {
      apply(*r, *e);
      e = expected_.erase(e);
    } else {
      ++e;
    }
  }
  return r;
}

void AnsweredHttp::poll() {
  if (live_) {
    // The real client moves first; refreshing before it would hand the game state from the poll
    // before.
    live_->poll();
    for (auto& w : requests_)
      if (auto r = w.lock()) r->refresh(listener_);
    return;
  }
  // The answers of requests that were running before this frame; the others wait for get().
  const int started = static_cast<int>(requests_.size());
  for (auto e = expected_.begin(); e != expected_.end();) {
    // With 2 requests started, an answer for number 1 is applied here and one for number 2 stays
    // queued, as do the HttpGet items, which get() uses up.
    if (e->kind == RecordedItem::Kind::HttpGet || e->n >= started) {
      ++e;
      continue;
    }
    // When recording, an answer is told only while the game holds the request. If it is gone by
    // now, the replay has taken another course.
    if (auto r = requests_[static_cast<std::size_t>(e->n)].lock()) apply(*r, *e);
    else mismatch("the game let go of request " + std::to_string(e->n) + " before the recording's answer");
    e = expected_.erase(e);
  }
}

int AnsweredHttp::inFlight() const {
  // Counts only requests the game still holds and that are not done; expired entries drop out at
  // lock().
  int n = 0;
  for (const auto& w : requests_)
    if (auto r = w.lock(); r && !r->done()) ++n;
  return n;
}

void AnsweredHttp::apply(Request& r, const RecordedItem& item) {
  if (item.kind == RecordedItem::Kind::HttpProgress) r.setProgress(item.progress);
  else if (item.kind == RecordedItem::Kind::HttpDone) r.finish(item.status, item.text, item.body);
}

void AnsweredHttp::expect(const RecordedItem& item) { expected_.push_back(item); }

void AnsweredHttp::mismatch(std::string what) {
  if (mismatch_.empty()) mismatch_ = std::move(what);
}

std::string AnsweredHttp::takeMismatch() {
  // A difference noted during the frame wins over leftovers; otherwise the first unused item
  // describes it.
  if (mismatch_.empty() && !expected_.empty()) {
    const RecordedItem& e = expected_.front();
    mismatch_ = e.kind == RecordedItem::Kind::HttpGet
                    ? "the recording starts request " + std::to_string(e.n) + " (" + e.text + ") here; the game did not"
                    : "the recording answers request " + std::to_string(e.n) + " here; the game has not started it";
  }
  expected_.clear();
  return std::exchange(mismatch_, {});
}

}  // namespace escape
