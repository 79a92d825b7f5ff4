#pragma once
// The run's transcript: one JSON object a line, {"frame":N,"t":T,"<member>":VALUE}.
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace escape {

// One transcript line without its line feed: frame number, simulated seconds `t` written with at
// most 6 decimals (so replays compare byte for byte), then `member` and its value, in that order.
// Objects inside `value` keep their insertion order (a plain nlohmann::json arrives sorted by key).
// Strings stay UTF-8 as they are; invalid UTF-8 bytes become U+FFFD instead of failing the run.
std::string transcriptLine(std::int64_t frame, double t, std::string_view member,
                           const nlohmann::ordered_json& value);

// Writes transcript lines to a file or to standard output, flushing after each line so that a
// crash keeps every line written before it. Owned by the runner for the whole run; one thread.
class TranscriptWriter {
 public:
  // `path` "-" is standard output; anything else is a file, created or emptied.
  // Throws std::runtime_error naming the path and the reason when the file cannot be opened.
  explicit TranscriptWriter(const std::string& path);
  ~TranscriptWriter();
  TranscriptWriter(const TranscriptWriter&) = delete;
  TranscriptWriter& operator=(const TranscriptWriter&) = delete;

  // Writes transcriptLine(...) and a line feed. Throws std::runtime_error naming the path when the
  // write fails (a full disk, a closed pipe).
  void write(std::int64_t frame, double t, std::string_view member, const nlohmann::ordered_json& value);

  // "-" or the file path, for messages.
  const std::string& path() const { return path_; }

 private:
  void writeLine(const std::string& line);

  std::string path_;
  std::FILE* file_ = nullptr;
  bool owned_ = false;
};

}  // namespace escape
