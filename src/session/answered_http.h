#pragma once
// HTTP as a recorded session's world sees it. Each request the game holds is a snapshot of the
// real one, taken when it starts and at every poll (the start of each frame), so the world sees
// nothing change between those moments; every change is told to the listener. Replaying, there
// is no network: the snapshots change as the recording says, in the frame it says.
#include <memory>
#include <string>
#include <vector>

#include "platform/http.h"
#include "session/answer_listener.h"
#include "session/recording_reader.h"

namespace escape {

class AnsweredHttp : public HttpClient {
 public:
  // live: the real client (it must outlive this); null to replay a recording.
  explicit AnsweredHttp(HttpClient* live) : live_(live) {}
  ~AnsweredHttp() override;
  void setListener(AnswerListener* listener) { listener_ = listener; }

  std::shared_ptr<HttpRequest> get(const std::string& url) override;
  void poll() override;
  int inFlight() const override;

  // ---- replaying
  // A recorded answer (get, progress, done) of the coming frame.
  void expect(const RecordedItem& item);
  // After a frame: the first way the game's requests went otherwise than the recording's in it
  // ("the game asked for request 1 (URL), which the recording does not have"); empty when they
  // agree. Forgets what it reports.
  std::string takeMismatch();

 private:
  class Request;
  void apply(Request& r, const RecordedItem& item);
  void mismatch(std::string what);

  HttpClient* live_;
  AnswerListener* listener_ = nullptr;
  // Every request started, by number; a request the game let go of is expired.
  std::vector<std::weak_ptr<Request>> requests_;
  std::vector<RecordedItem> expected_;  // replaying: this frame's answers not yet used
  std::string mismatch_;
};

}  // namespace escape
