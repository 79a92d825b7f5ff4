/*
 * Turns calls into lines of text for the sink. A frame whose step equals the last one written is
 * only counted in run_, and closeRun turns that count into one line before anything else is
 * written, so the lines keep the order of the calls. header comes first and end last; line drops
 * whatever comes after end.
 */
#include "session/recording_writer.h"

#include <cstdio>

namespace escape {

namespace {
std::string number(std::int64_t v) { return std::to_string(v); }

const char* fingerKeyword(FingerPhase phase) {
  switch (phase) {
    case FingerPhase::Press: return "p";
    case FingerPhase::Move: return "m";
    case FingerPhase::Release: return "r";
    case FingerPhase::Cancel: return "c";
  }
  return "c";
}
}  // namespace

void RecordingWriter::line(std::string_view text) {
  if (ended_) return;
  std::string l(text);
  l += '\n';
  sink_.write(l);
  bytes_ += l.size();
}

void RecordingWriter::closeRun() {
  if (run_ == 0) return;
  const std::int64_t n = run_;
  run_ = 0;
  // Three counted frames give "f 3", a single one a bare "f".
  line(n == 1 ? "f" : "f " + number(n));
}

void RecordingWriter::header(const SessionHeader& h) {
  line(std::string(kRecordingMagic) + " " + number(h.formatVersion));
  line("build " + quotedBytes(h.build));
  line("target " + quotedBytes(h.target));
  line("screen " + number(h.screenWidth) + " " + number(h.screenHeight));
  // Not through number: it takes a signed 64-bit value, and a seed of 2^63 or more would come out
  // negative.
  line("seed " + std::to_string(h.seed));
  const LocalDateTime& t = h.clock;
  char clock[96];
  // Six ints of at most 11 characters, their spaces and the keyword take 77 characters, so the 96
  // bytes hold any values.
  std::snprintf(clock, sizeof clock, "clock %d %d %d %d %d %d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  line(clock);
  for (const auto& [key, value] : h.settings) line("setting " + quotedBytes(key) + " " + quotedBytes(value));
  for (const auto& [key, value] : h.store) {
    if (const int* i = std::get_if<int>(&value)) line("store " + quotedBytes(key) + " i " + number(*i));
    else line("store " + quotedBytes(key) + " f " + floatText(std::get<float>(value)));
  }
  line("start");
}

void RecordingWriter::finger(const FingerEvent& e) {
  closeRun();
  if (e.phase == FingerPhase::Cancel) return line("c");
  line(std::string(fingerKeyword(e.phase)) + " " + coordinateText(e.point.x) + " " + coordinateText(e.point.y));
}

void RecordingWriter::paused(bool paused) {
  closeRun();
  line(paused ? "pause" : "resume");
}

void RecordingWriter::screenSize(int width, int height) {
  closeRun();
  line("size " + number(width) + " " + number(height));
}

void RecordingWriter::interstitialClosed() {
  closeRun();
  line("close");
}

void RecordingWriter::httpGet(int n, std::string_view url) {
  closeRun();
  line("get " + number(n) + " " + quotedBytes(url));
}

void RecordingWriter::httpProgress(int n, float progress) {
  closeRun();
  line("progress " + number(n) + " " + floatText(progress));
}

void RecordingWriter::httpDone(int n, int status, std::string_view error, std::string_view body) {
  closeRun();
  line("done " + number(n) + " " + number(status) + " " + quotedBytes(error) + " " + quotedBytes(body));
}

void RecordingWriter::fileLoad(int n, std::string_view path) {
  closeRun();
  line("file " + number(n) + " " + quotedBytes(path));
}

void RecordingWriter::fileLoaded(int n, std::string_view error) {
  closeRun();
  line("loaded " + number(n) + " " + quotedBytes(error));
}

void RecordingWriter::frame(float step) {
  // Exact equality, so a step that differs in its last bit gets its own line. Four frames of one
  // step in a row give a step line and then "f 3". An event between them splits the count but does
  // not repeat the step, because step_ outlives closeRun.
  if (haveStep_ && step == step_) {
    ++run_;
    return;
  }
  closeRun();
  haveStep_ = true;
  step_ = step;
  line(stepText(step));
}

void RecordingWriter::check(const Checkpoint& c) {
  closeRun();
  line("check " + number(c.frame) + " " + number(c.mainState) + " " + number(c.subState) + " " + hashText(c.store) +
       " " + hashText(c.draw));
}

void RecordingWriter::flush() {
  closeRun();
  sink_.flush();
}

void RecordingWriter::end() {
  if (ended_) return;
  // The last run and "end" have to go out while ended_ is still false, or line would drop them.
  closeRun();
  line("end");
  ended_ = true;
  sink_.flush();
}

}  // namespace escape
