/*
 * Passes what a session consumes to the writer in the order it arrives, holding back only the
 * latest finger move in move_. The event calls and frameDone call takeMove before they write, so
 * the held move keeps its place ahead of their lines. frameDone writes each frame's step and
 * decides whether a checkpoint follows. finish closes the recording, after which the writer drops
 * any further line.
 */
#include "session/session_recorder.h"

#include <utility>

#include "platform/world.h"
#include "session/build_version.h"

namespace escape {

SessionRecorder::SessionRecorder(RecordingSink& sink, const SessionHeader& header, GameStatesProbe states)
    : writer_(sink), states_(std::move(states)) {
  writer_.header(header);
  writer_.flush();
}

void SessionRecorder::takeMove() {
  if (move_) writer_.finger({FingerPhase::Move, *move_});
  move_.reset();
}

void SessionRecorder::finger(const FingerEvent& e) {
  if (e.phase == FingerPhase::Move) {
    // Overwrites the move before it: of three moves between two frames only the third is written.
    move_ = e.point;
    return;
  }
  takeMove();
  writer_.finger(e);
}

void SessionRecorder::paused(bool paused) {
  takeMove();
  writer_.paused(paused);
  writer_.flush();
}

void SessionRecorder::screenSize(int width, int height) {
  takeMove();
  writer_.screenSize(width, height);
}

void SessionRecorder::interstitialClosed() {
  takeMove();
  writer_.interstitialClosed();
}

void SessionRecorder::httpGet(int n, const std::string& url) {
  takeMove();
  writer_.httpGet(n, url);
}

void SessionRecorder::httpProgress(int n, float progress) {
  takeMove();
  writer_.httpProgress(n, progress);
}

void SessionRecorder::httpDone(int n, int status, const std::string& error, const std::string& body) {
  takeMove();
  writer_.httpDone(n, status, error, body);
  writer_.flush();
}

void SessionRecorder::fileLoad(int n, const std::string& path) {
  takeMove();
  writer_.fileLoad(n, path);
}

void SessionRecorder::fileLoaded(int n, const std::string& error) {
  takeMove();
  writer_.fileLoaded(n, error);
}

void SessionRecorder::frameDone(const World& world, float dt, bool touched) {
  if (finished_) return;
  takeMove();
  writer_.frame(dt);
  framed_ = true;
  elapsed_ += dt;
  ++sinceCheck_;
  // The game answers a touch in the frame of it (a pressed button's tint) or in the next (what
  // a release set off shows a frame later): both are checked.
  const bool afterTouch = std::exchange(touchedLast_, touched);
  // nextCheck_ starts at 0, so the first frame gets a checkpoint; at 1/60 s a step the next one
  // due by time comes at the first frame at or past 1 s. With very short steps the frame count
  // triggers it sooner.
  if (elapsed_ < nextCheck_ && sinceCheck_ < kCheckEveryFrames && !touched && !afterTouch) return;
  writer_.check(takeCheckpoint(world, states_ ? states_() : GameStates{}));
  ++checks_;
  // Both limits start anew, whichever one led here. A long frame that passes several seconds gives
  // one checkpoint: at 3.2 s nextCheck_ goes from 1 to 4.
  sinceCheck_ = 0;
  while (nextCheck_ <= elapsed_) nextCheck_ += 1;
  writer_.flush();
}

void SessionRecorder::flush() {
  takeMove();
  writer_.flush();
}

void SessionRecorder::finish(const World& world) {
  if (finished_) return;
  move_.reset();  // it reached no frame
  // sinceCheck_ is 0 when the last frame already had its checkpoint, so none is written twice.
  if (framed_ && sinceCheck_ > 0) {
    writer_.check(takeCheckpoint(world, states_ ? states_() : GameStates{}));
    ++checks_;
  }
  writer_.end();
  finished_ = true;
}

std::string SessionRecorder::ending(const World& world) const {
  std::string out;
  if (finished_) return out;
  if (framed_ && sinceCheck_ > 0) {
    StringSink sink;
    // A temporary writer on a memory sink formats the line, which leaves writer_, its byte count
    // and its counted frames untouched.
    RecordingWriter(sink).check(takeCheckpoint(world, states_ ? states_() : GameStates{}));
    out = sink.text();
  }
  return out + "end\n";
}

SessionHeader sessionHeader(const World& world, std::string target, LocalDateTime clock) {
  SessionHeader h;
  h.build = buildVersion();
  h.target = std::move(target);
  h.screenWidth = world.screenWidth();
  h.screenHeight = world.screenHeight();
  h.seed = world.config().seed;
  h.clock = clock;
  for (const auto& [key, value] : world.config().settings) h.settings.emplace(key, value);
  if (const KeyValueStore* store = world.services().store)
    for (const std::string& key : store->keys())
      if (auto v = store->read(key)) h.store.emplace(key, *v);
  return h;
}

}  // namespace escape
