#pragma once
// Where a recording's text goes as it is written: a file (the desktop and escape-headless), or
// memory (the browser's page, tests).
#include <cstdio>
#include <string>
#include <string_view>

namespace escape {

class RecordingSink {
 public:
  virtual ~RecordingSink() = default;
  virtual void write(std::string_view text) = 0;
  // Hands what was written to permanent storage (a crash after it keeps it).
  virtual void flush() {}
};

// The text kept in memory.
class StringSink : public RecordingSink {
 public:
  void write(std::string_view text) override { text_.append(text); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// A file written as the session goes. The first failed write is kept in error(); later writes
// are dropped, so a full disk never ends the game.
class FileSink : public RecordingSink {
 public:
  // Creates or empties the file at path; ok() is false (with error()) when it cannot.
  explicit FileSink(const std::string& path);
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  void write(std::string_view text) override;
  void flush() override;

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  std::string error_;
};

}  // namespace escape
