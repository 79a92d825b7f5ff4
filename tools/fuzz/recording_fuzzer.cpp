// libFuzzer target for the reader of session recordings: any bytes must end in a verdict (a
// recording read to its end, cut short, or refused with a line that names why), never a crash, a
// hang, a sanitizer report or memory beyond the reader's limits; whatever it accepts must keep
// those limits, and a header it accepts must read back the same once written again. Built by
// ./run.sh fuzz with clang.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "session/line_source.h"
#include "session/recording_reader.h"
#include "session/recording_sink.h"
#include "session/recording_writer.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

bool sameClock(const escape::LocalDateTime& a, const escape::LocalDateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second;
}

bool sameValue(const escape::StoredValue& a, const escape::StoredValue& b) {
  if (a.index() != b.index()) return false;
  if (const int* i = std::get_if<int>(&a)) return *i == std::get<int>(b);
  const float x = std::get<float>(a), y = std::get<float>(b);
  return (std::isnan(x) && std::isnan(y)) || x == y;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace escape;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TextLines lines(text);
  RecordingReader reader(lines);
  SessionHeader header;
  if (!reader.readHeader(header).empty()) return 0;
  require(header.screenWidth >= 1 && header.screenWidth <= kMaxRecordedScreen);
  require(header.settings.size() + header.store.size() <= kMaxHeaderEntries);

  // The header written again reads back the same.
  StringSink sink;
  RecordingWriter(sink).header(header);
  TextLines again(sink.text());
  RecordingReader reread(again);
  SessionHeader back;
  require(reread.readHeader(back).empty());
  require(back.build == header.build && back.target == header.target && back.seed == header.seed &&
          back.screenWidth == header.screenWidth && back.screenHeight == header.screenHeight &&
          sameClock(back.clock, header.clock) && back.settings == header.settings &&
          back.store.size() == header.store.size());
  for (const auto& [key, value] : header.store) require(back.store.count(key) && sameValue(back.store.at(key), value));

  RecordedItem item;
  std::int64_t sinceCheck = 0;
  for (;;) {
    const RecordingReader::Next n = reader.next(item);
    if (n != RecordingReader::Next::Item) {
      require(n != RecordingReader::Next::Error || !reader.error().empty());
      return 0;
    }
    switch (item.kind) {
      case RecordedItem::Kind::Frames:
        require(item.count >= 1 && std::isfinite(item.step) && item.step >= 0 && item.step <= kMaxRecordedStep);
        sinceCheck += item.count;
        require(sinceCheck <= kMaxFramesBetweenChecks);
        break;
      case RecordedItem::Kind::Check:
        require(item.check.frame == reader.frames());
        sinceCheck = 0;
        break;
      case RecordedItem::Kind::Finger:
        require(std::fabs(item.finger.point.x) <= kMaxRecordedPoint && std::fabs(item.finger.point.y) <= kMaxRecordedPoint);
        break;
      case RecordedItem::Kind::HttpProgress: require(item.progress >= 0 && item.progress <= 1); break;
      default: break;
    }
  }
}
