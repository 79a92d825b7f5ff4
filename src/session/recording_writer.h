#pragma once
// Writes a recording (recording_format.h) as the session goes: the header, then what came into
// each frame and the frame, and the checkpoints. Frames with nothing new at the same step are
// counted and written as one line when something new comes (or at flush).
#include <cstdint>
#include <string>
#include <string_view>

#include "session/checkpoint.h"
#include "session/finger_event.h"
#include "session/recording_sink.h"
#include "session/session_header.h"

namespace escape {

class RecordingWriter {
 public:
  // sink must outlive the writer.
  explicit RecordingWriter(RecordingSink& sink) : sink_(sink) {}

  void header(const SessionHeader& h);

  // ---- what comes into the next frame
  void finger(const FingerEvent& e);
  void paused(bool paused);
  void screenSize(int width, int height);
  void interstitialClosed();
  void httpGet(int n, std::string_view url);
  void httpProgress(int n, float progress);
  void httpDone(int n, int status, std::string_view error, std::string_view body);
  void fileLoad(int n, std::string_view path);
  void fileLoaded(int n, std::string_view error);

  // The frame the lines since the last frame came into, of step seconds.
  void frame(float step);
  void check(const Checkpoint& c);
  // Writes the frames counted so far and flushes the sink.
  void flush();
  // The session ended; nothing is written after it.
  void end();

  // Bytes handed to the sink so far (the frames still counted are not written yet).
  std::uint64_t bytes() const { return bytes_; }

 private:
  void line(std::string_view text);
  void closeRun();

  RecordingSink& sink_;
  std::uint64_t bytes_ = 0;
  bool haveStep_ = false, ended_ = false;
  float step_ = 0;
  std::int64_t run_ = 0;  // frames at step_ with nothing new, not written yet
};

}  // namespace escape
