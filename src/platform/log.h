#pragma once
// The game's diagnostic log: plain lines, no levels. Tests read the lines back.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace escape {

class Log {
 public:
  // Called for every line as it is written (the transcript, stderr mirroring). Set by the owner.
  using Sink = std::function<void(const std::string&)>;

  void write(std::string_view line) {
    if (!keep_) {
      if (sink_) sink_(std::string(line));
      return;
    }
    lines_.emplace_back(line);
    if (sink_) sink_(lines_.back());
  }
  // Whether lines are kept for reading back (tests, the headless runner). A long-running game
  // (desktop, browser) turns it off so the log does not grow for ever; the sink still sees each.
  void setKeepLines(bool keep) { keep_ = keep; }
  const std::vector<std::string>& lines() const { return lines_; }
  // True when some line written so far contains text.
  bool contains(std::string_view text) const {
    for (const auto& l : lines_)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  void setSink(Sink sink) { sink_ = std::move(sink); }

 private:
  std::vector<std::string> lines_;
  Sink sink_;
  bool keep_ = true;
};

}  // namespace escape
