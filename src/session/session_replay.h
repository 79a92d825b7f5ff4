#pragma once
// Plays a recording back into a world made from its header: what came into each frame is handed
// in through the seam (the finger through the same router) and the recorded answers to the
// answered services, the frame runs with its recorded step, and each checkpoint is compared
// with the world's. The first difference ends the replay: a checkpoint that differs, or a
// request, file load or interstitial the game and the recording disagree about.
#include <cstdint>
#include <optional>
#include <string>

#include "session/answered_app.h"
#include "session/answered_http.h"
#include "session/checkpoint.h"
#include "session/recording_reader.h"
#include "session/session_seam.h"

namespace escape {

class SessionReplay {
 public:
  enum class Status {
    Running,     // frames remain
    Matched,     // the recording ended and every checkpoint matched
    Differed,    // message() is "frame N: <what differed>"
    Unreadable,  // message() says what is wrong with the file (after the frames before it matched)
  };

  // reader has read the header the world was made from; every argument must outlive the replay.
  SessionReplay(RecordingReader& reader, World& world, SessionSeam& seam, AnsweredHttp& http, AnsweredApp& app,
                GameStatesProbe states);

  // Runs the next recorded frame (handing in what came into it first) and compares the
  // checkpoint that follows it, if any.
  Status step();

  Status status() const { return status_; }
  const std::string& message() const { return message_; }
  // A note on a recording that matched as far as it goes but was cut short (no "end").
  const std::string& note() const { return note_; }
  // The step of the frame just run, seconds (a window paces its replay by it).
  float lastStep() const { return step_; }
  // The checkpoint compared after the frame just run, if one was.
  const std::optional<Checkpoint>& checkedNow() const { return checkedNow_; }
  std::int64_t checkpoints() const { return checks_; }
  std::int64_t frames() const { return frames_; }

 private:
  // The next item: the one looked ahead at, else the reader's.
  RecordingReader::Next read(RecordedItem& item);
  // Hands one item that comes before a frame in; false when it ended the replay.
  bool apply(const RecordedItem& item);
  bool compare(const Checkpoint& recorded);
  void differ(const std::string& what);
  void stop(RecordingReader::Next how);

  RecordingReader& reader_;
  World& world_;
  SessionSeam& seam_;
  AnsweredHttp& http_;
  AnsweredApp& app_;
  GameStatesProbe states_;
  Status status_ = Status::Running;
  std::string message_, note_;
  std::optional<RecordingReader::Next> ahead_;  // looked ahead at after the last frame
  RecordedItem aheadItem_;
  std::int64_t remaining_ = 0, frames_ = 0, checks_ = 0;
  std::int64_t touchFrame_ = -1;  // the last frame the game's finger went down or up in
  float step_ = 0;
  std::optional<Checkpoint> checkedNow_;
};

}  // namespace escape
