#pragma once
// Writes down a session as it is played: the header when it starts, then what the seam and the
// answered services hand the world, each frame's step, and a checkpoint after the first frame
// of every second of the session's time (and at least every kCheckEveryFrames frames), after
// every frame in which the game's finger went down or up and the frame after it, and at the
// end, so that a touch that went otherwise in a replay is caught where it happened. A run of moves between two frames is
// written as its last (the router folds them so).
#include <cstdint>
#include <optional>

#include "platform/date_time.h"
#include "session/answer_listener.h"
#include "session/checkpoint.h"
#include "session/recording_writer.h"
#include "session/session_header.h"

namespace escape {

class World;

class SessionRecorder : public AnswerListener {
 public:
  // Writes the header to sink at once; sink must outlive the recorder. states reads the game's
  // main and sub-state for the checkpoints.
  SessionRecorder(RecordingSink& sink, const SessionHeader& header, GameStatesProbe states);

  // ---- from the seam, between frames
  void finger(const FingerEvent& e);
  void paused(bool paused);
  void screenSize(int width, int height);
  void interstitialClosed();
  // After each frame of world, of dt seconds; touched: the game's finger went down or up in it.
  void frameDone(const World& world, float dt, bool touched = false);

  // ---- from the answered services
  void httpGet(int n, const std::string& url) override;
  void httpProgress(int n, float progress) override;
  void httpDone(int n, int status, const std::string& error, const std::string& body) override;
  void fileLoad(int n, const std::string& path) override;
  void fileLoaded(int n, const std::string& error) override;

  // Hands what was written to the sink's storage (at least once a second of the wall clock: the
  // backend calls it; a checkpoint does too).
  void flush();
  // The session ends: a last checkpoint after the last frame when it had none, and "end".
  void finish(const World& world);
  // The lines finish would write now, without writing them: what a copy of the recording so far
  // ends with to be whole (the page hands out such copies while the session goes on).
  std::string ending(const World& world) const;

  std::uint64_t bytes() const { return writer_.bytes(); }
  std::int64_t checkpoints() const { return checks_; }

 private:
  void takeMove();

  RecordingWriter writer_;
  GameStatesProbe states_;
  std::optional<Vec2> move_;  // the last move of a run, not written yet
  double elapsed_ = 0;        // the session's time so far, seconds
  double nextCheck_ = 0;      // the checkpoint after the first frame at or past it
  std::int64_t sinceCheck_ = 0, checks_ = 0;
  bool framed_ = false, finished_ = false, touchedLast_ = false;
};

// The header of a session that starts on world now (before its scene loads, so that the
// progress record is the one the game will read), recorded on target with clock at its start.
SessionHeader sessionHeader(const World& world, std::string target, LocalDateTime clock);

}  // namespace escape
