#pragma once
// Reads a recording (recording_format.h) one record at a time and holds it to the format and
// its limits: every field in range, requests and loads numbered in order, a checkpoint at
// least every kMaxFramesBetweenChecks frames numbered as the frames go, nothing after "end".
// A recording that breaks a rule stops with one line naming the line and the rule; memory stays
// bounded whatever the file holds.
#include <cstdint>
#include <string>
#include <vector>

#include "session/checkpoint.h"
#include "session/finger_event.h"
#include "session/line_source.h"
#include "session/session_header.h"

namespace escape {

struct RecordedItem {
  enum class Kind { Finger, Pause, Resume, Size, Close, HttpGet, HttpProgress, HttpDone, FileLoad, FileLoaded, Frames, Check };
  Kind kind = Kind::Frames;
  std::size_t line = 0;     // its line in the file (the first is 1)
  FingerEvent finger;       // Finger
  int n = 0;                // the request's or the load's number
  int width = 0, height = 0;  // Size
  int status = 0;           // HttpDone
  float progress = 0;       // HttpProgress
  float step = 0;           // Frames: each frame's step, seconds
  std::int64_t count = 0;   // Frames: how many
  std::string text;         // HttpGet: the URL; HttpDone, FileLoaded: the error; FileLoad: the path
  std::string body;         // HttpDone
  Checkpoint check;         // Check
};

class RecordingReader {
 public:
  enum class Next {
    Item,      // item holds the next record
    End,       // the "end" line: the session ended there
    CutShort,  // the file stops without "end" (a session cut short); what came before holds
    Error,     // error() names the line and what is wrong
  };

  // lines must outlive the reader.
  explicit RecordingReader(LineSource& lines) : lines_(lines) {}

  // Reads the header. An error text naming the line, or empty. A recording of another format
  // version is an error that names both versions (versionMismatch() is then true).
  std::string readHeader(SessionHeader& header);
  bool versionMismatch() const { return versionMismatch_; }

  Next next(RecordedItem& item);
  const std::string& error() const { return error_; }
  // Frames read so far (each Frames item adds its count).
  std::int64_t frames() const { return frames_; }
  // The line last read (the first is 1).
  std::size_t line() const { return line_; }

 private:
  // The next line into line_text_; false (error_ set or cut_/end_ set) when there is none.
  bool nextLine();
  Next fail(std::string what);
  Next body(RecordedItem& item);

  LineSource& lines_;
  std::string text_;
  std::size_t line_ = 0;
  std::string error_;
  bool versionMismatch_ = false, headerRead_ = false, ended_ = false, cut_ = false;
  int screenWidth_ = 0, screenHeight_ = 0;
  bool haveStep_ = false;
  float step_ = 0;
  std::int64_t frames_ = 0, sinceCheck_ = 0;
  // Requests and loads started, and which of them are done.
  std::vector<bool> requestDone_, loadDone_;
};

// Reads the recording of lines through to its end, holding it to the format: an error text that
// names the line and what is wrong with it, or empty for a recording that can be replayed (one
// cut short too). versionMismatch, when given, is set for a recording of another format version.
std::string checkRecording(LineSource& lines, bool* versionMismatch = nullptr);

}  // namespace escape
