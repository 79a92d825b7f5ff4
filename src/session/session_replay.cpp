/*
 * Drives a world through a recording, at most one frame per step. Items are read and handed to the
 * seam or the answered services until a frame item sets remaining_ and step_; then the frame runs.
 * After the last frame of a run the next item is read at once: a checkpoint is compared in the
 * same step, while anything else waits in ahead_ and aheadItem_. status_ leaves Running once,
 * through differ or stop, and from then on step runs no frame.
 */
#include "session/session_replay.h"

#include "platform/app_services.h"
#include "platform/world.h"

namespace escape {

SessionReplay::SessionReplay(RecordingReader& reader, World& world, SessionSeam& seam, AnsweredHttp& http,
                             AnsweredApp& app, GameStatesProbe states)
    : reader_(reader), world_(world), seam_(seam), http_(http), app_(app), states_(std::move(states)) {}

RecordingReader::Next SessionReplay::read(RecordedItem& item) {
  if (ahead_) {
    const RecordingReader::Next n = *ahead_;
    ahead_.reset();
    item = std::move(aheadItem_);
    return n;
  }
  return reader_.next(item);
}

void SessionReplay::differ(const std::string& what) {
  status_ = Status::Differed;
  const std::int64_t frame = world_.clock().frameCount;
  message_ = "frame " + std::to_string(frame) + ": " + what;
  // An effect can show a frame after its touch: with a touch in frame 41, a difference in frame 42
  // names it. A touch in the differing frame itself adds nothing.
  if (touchFrame_ >= 0 && touchFrame_ == frame - 1)
    message_ += " (the frame after the touch of frame " + std::to_string(touchFrame_) + ")";
}

void SessionReplay::stop(RecordingReader::Next how) {
  switch (how) {
    case RecordingReader::Next::End: status_ = Status::Matched; break;
    case RecordingReader::Next::CutShort:
      status_ = Status::Matched;
      note_ = reader_.error();
      break;
    default:
      status_ = Status::Unreadable;
      message_ = reader_.error();
  }
}

bool SessionReplay::compare(const Checkpoint& recorded) {
  Checkpoint now = takeCheckpoint(world_, states_ ? states_() : GameStates{});
  // Frame numbers come first, so that a shifted count is reported as such and not as a difference
  // in state.
  if (now.frame != recorded.frame) {
    differ("the recording's checkpoint is of frame " + std::to_string(recorded.frame));
    return false;
  }
  if (std::string d = checkpointDifference(now, recorded); !d.empty()) {
    differ(d);
    return false;
  }
  ++checks_;
  checkedNow_ = now;
  return true;
}

bool SessionReplay::apply(const RecordedItem& item) {
  using Kind = RecordedItem::Kind;
  switch (item.kind) {
    case Kind::Finger:
      switch (item.finger.phase) {
        case FingerPhase::Press: seam_.press(item.finger.point); break;
        case FingerPhase::Move: seam_.move(item.finger.point); break;
        case FingerPhase::Release: seam_.release(item.finger.point); break;
        case FingerPhase::Cancel: seam_.cancel(); break;
      }
      return true;
    case Kind::Pause: seam_.setPaused(true); return true;
    case Kind::Resume: seam_.setPaused(false); return true;
    case Kind::Size: seam_.setScreenSize(item.width, item.height); return true;
    case Kind::Close:
      if (seam_.closeInterstitial()) return true;
      differ("the recording closes the interstitial here (line " + std::to_string(item.line) + "); none shows");
      return false;
    case Kind::HttpGet:
    case Kind::HttpProgress:
    // Nothing is judged yet: step asks takeMismatch once the frame has run.
    case Kind::HttpDone: http_.expect(item); return true;
    case Kind::FileLoad:
    case Kind::FileLoaded: app_.expect(item); return true;
    case Kind::Check: return compare(item.check);
    case Kind::Frames: return true;
  }
  return true;
}

SessionReplay::Status SessionReplay::step() {
  checkedNow_.reset();
  if (status_ != Status::Running) return status_;
  // One item can stand for many frames: a count of 3 lets three steps run before another item is
  // read.
  while (remaining_ == 0) {
    RecordedItem item;
    const RecordingReader::Next n = read(item);
    if (n != RecordingReader::Next::Item) {
      stop(n);
      return status_;
    }
    if (item.kind == RecordedItem::Kind::Frames) {
      remaining_ = item.count;
      step_ = item.step;
    } else if (!apply(item)) {
      return status_;
    }
  }
  seam_.frame(step_);
  if (seam_.touchedLastFrame()) touchFrame_ = world_.clock().frameCount;
  --remaining_;
  ++frames_;
  // Asked before the checkpoint is compared, so a disagreement about a request or file load is
  // reported rather than the state it led to.
  std::string mismatch = http_.takeMismatch();
  if (mismatch.empty()) mismatch = app_.takeMismatch();
  if (!mismatch.empty()) {
    differ(mismatch);
    return status_;
  }
  const bool quit = world_.services().app && world_.services().app->quitRequested();
  if (remaining_ > 0) {
    if (quit) differ("the game quit; the recording goes on");
    return status_;
  }
  // A checkpoint after this frame is compared now; anything else waits for the next step.
  RecordedItem item;
  // Goes past read to the reader itself, since ahead_ is empty here: the loop above took it before
  // it reached this run's frame item.
  const RecordingReader::Next n = reader_.next(item);
  if (n == RecordingReader::Next::Item && item.kind == RecordedItem::Kind::Check) {
    if (!compare(item.check)) return status_;
    // Reads on past the checkpoint, because the quit test below needs to know whether the
    // recording ends here.
    ahead_ = reader_.next(aheadItem_);
  } else {
    ahead_ = n;
    aheadItem_ = std::move(item);
  }
  // A quit fits a recording that ends or breaks off at this point. status_ stays Running, and the
  // next step sets Matched through stop.
  if (quit && *ahead_ != RecordingReader::Next::End && *ahead_ != RecordingReader::Next::CutShort)
    differ("the game quit; the recording goes on");
  return status_;
}

}  // namespace escape
