#pragma once
// What the running game did that a test or a transcript reads back: one entry per log line,
// state change, message, link, share, notification, analytics event or sound, stamped with the
// frame and the simulated time. Services and the world append; readers never modify.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frame_clock.h"

namespace escape {

struct JournalEntry {
  std::int64_t frame = 0;
  double t = 0;
  std::string member;   // "log", "state", "message", "link", "share", "notify", "analytics", "sound", "quit"
  nlohmann::ordered_json value;
};

class Journal {
 public:
  using Sink = std::function<void(const JournalEntry&)>;

  // The clock whose frame and time stamp each entry; must outlive the journal's use.
  void setClock(const FrameClock* clock) { clock_ = clock; }
  void record(std::string member, nlohmann::ordered_json value) {
    JournalEntry e{clock_ ? clock_->frameCount : 0, clock_ ? clock_->time : 0, std::move(member), std::move(value)};
    if (sink_) sink_(e);
    if (keep_) entries_.push_back(std::move(e));
  }
  // Whether entries are kept for reading back; a long-running game turns it off (see Log).
  void setKeepEntries(bool keep) { keep_ = keep; }
  const std::vector<JournalEntry>& entries() const { return entries_; }
  // Entries of one member, in order.
  std::vector<nlohmann::ordered_json> values(const std::string& member) const {
    std::vector<nlohmann::ordered_json> out;
    for (const auto& e : entries_)
      if (e.member == member) out.push_back(e.value);
    return out;
  }
  // Called for each entry as it is recorded (the headless transcript writer).
  void setSink(Sink sink) { sink_ = std::move(sink); }

 private:
  const FrameClock* clock_ = nullptr;
  std::vector<JournalEntry> entries_;
  Sink sink_;
  bool keep_ = true;
};

}  // namespace escape
