#pragma once
// The lines of a recording, one at a time, from memory or from a file, never more than
// kMaxRecordingLine bytes of one line held: a file of gigabytes on one line costs no more.
#include <cstdio>
#include <string>
#include <string_view>

namespace escape {

class LineSource {
 public:
  enum class Got {
    Line,      // line holds the next line, without its '\n'
    End,       // no more lines
    CutShort,  // the text ends inside a line (line holds what there is of it)
    TooLong,   // the next line is longer than kMaxRecordingLine
    Failed,    // the file cannot be read further (failure() says why)
  };
  virtual ~LineSource() = default;
  virtual Got next(std::string& line) = 0;
  virtual std::string failure() const { return {}; }
};

// Lines of a text in memory; the text must outlive the source.
class TextLines : public LineSource {
 public:
  explicit TextLines(std::string_view text) : text_(text) {}
  Got next(std::string& line) override;

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// Lines of a file, read through the C library.
class FileLines : public LineSource {
 public:
  // Opens path; failure() says why when it cannot (next() then gives Failed).
  explicit FileLines(const std::string& path);
  ~FileLines() override;
  FileLines(const FileLines&) = delete;
  FileLines& operator=(const FileLines&) = delete;
  bool open() const { return file_ != nullptr; }
  Got next(std::string& line) override;
  std::string failure() const override { return failure_; }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  std::string failure_;
  std::string buffer_;     // read from the file and not yet handed out
  std::size_t at_ = 0;     // where the next line starts in buffer_
  bool eof_ = false;
};

}  // namespace escape
