/*
 * Splits a recording into lines, one per call of next(), and tells how the text ended. TextLines
 * moves an offset through memory; FileLines refills buffer_ in chunks and drops what it has handed
 * out.
 */
#include "session/line_source.h"

#include <cerrno>
#include <cstring>

#include "session/recording_format.h"

namespace escape {

LineSource::Got TextLines::next(std::string& line) {
  line.clear();
  if (at_ >= text_.size()) return Got::End;
  const std::size_t stop = text_.find('\n', at_);
  const std::size_t end = stop == std::string_view::npos ? text_.size() : stop;
  if (end - at_ > kMaxRecordingLine) {
    // Makes the next call give End instead of meeting the same line again.
    at_ = text_.size();
    return Got::TooLong;
  }
  line.assign(text_.substr(at_, end - at_));
  at_ = stop == std::string_view::npos ? text_.size() : stop + 1;
  // "a\nb" gives Line with a, CutShort with b, then End.
  return stop == std::string_view::npos ? Got::CutShort : Got::Line;
}

FileLines::FileLines(const std::string& path) : path_(path) {
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) failure_ = "cannot read " + path + ": " + std::strerror(errno);
}

FileLines::~FileLines() {
  if (file_) std::fclose(file_);
}

LineSource::Got FileLines::next(std::string& line) {
  line.clear();
  if (!file_) return Got::Failed;
  std::size_t from = at_;  // where no '\n' has been looked for yet
  for (;;) {
    // Starts at from, so bytes already searched are not searched again while a line grows.
    const std::size_t nl = buffer_.find('\n', from);
    const std::size_t have = (nl == std::string::npos ? buffer_.size() : nl) - at_;
    // Tested before each further read, which keeps an endless line from growing the buffer.
    if (have > kMaxRecordingLine) return Got::TooLong;
    if (nl != std::string::npos) {
      line.assign(buffer_, at_, nl - at_);
      at_ = nl + 1;
      return Got::Line;
    }
    if (eof_) {
      if (have == 0) return Got::End;
      line.assign(buffer_, at_, have);
      at_ = buffer_.size();
      return Got::CutShort;
    }
    // Keep only the unread part, then read more.
    buffer_.erase(0, at_);
    at_ = 0;
    from = buffer_.size();
    char chunk[65536];
    const std::size_t n = std::fread(chunk, 1, sizeof chunk, file_);
    buffer_.append(chunk, n);
    // A short read means the end or an error, and ferror() tells which.
    if (n < sizeof chunk) {
      if (std::ferror(file_)) {
        failure_ = "cannot read " + path_ + ": " + std::strerror(errno);
        return Got::Failed;
      }
      eof_ = true;
    }
  }
}

}  // namespace escape
