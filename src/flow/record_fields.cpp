#include "flow/record_fields.h"

#include <cmath>
#include <string>

namespace escape::record {

namespace {

// The value under key and the number it is, whatever its kind.
struct Stored {
  StoredValue value;
  double number;
};

std::optional<Stored> numberAt(const KeyValueStore& store, std::string_view key) {
  const std::optional<StoredValue> value = store.read(key);
  if (!value) return std::nullopt;
  if (const int* i = std::get_if<int>(&*value)) return Stored{*value, static_cast<double>(*i)};
  return Stored{*value, static_cast<double>(std::get<float>(*value))};
}

// Logs the change when used is not the number stored (a NaN never is). What a field is changed
// to is always whole: a volume is changed only to 0 or 1.
void noteIfChanged(Log& log, std::string_view key, const Stored& stored, std::int32_t used) {
  if (used == stored.number) return;
  log.write("progress: " + std::string(key) + " holds " + describe(stored.value) + "; using " +
            std::to_string(used));
}

}  // namespace

bool checkSaysRecord(const std::optional<StoredValue>& check) {
  if (!check) return false;
  if (const int* i = std::get_if<int>(&*check)) return *i != 0;
  return std::get<float>(*check) == 1.0f;
}

float readVolume(const KeyValueStore& store, std::string_view key, Log& log) {
  const std::optional<Stored> s = numberAt(store, key);
  if (!s) return 0;
  const std::int32_t used = s->number == 1 ? 1 : 0;  // a NaN is off
  noteIfChanged(log, key, *s, used);
  return static_cast<float>(used);
}

std::int32_t readFlag(const KeyValueStore& store, std::string_view key, Log& log) {
  const std::optional<Stored> s = numberAt(store, key);
  if (!s) return 0;
  const std::int32_t used = std::isnan(s->number) || s->number == 0 ? 0 : 1;
  noteIfChanged(log, key, *s, used);
  return used;
}

std::int32_t readOpen(const KeyValueStore& store, std::string_view key, int stage, Log& log) {
  if (stage != 0) return readFlag(store, key, log);
  const std::optional<Stored> s = numberAt(store, key);
  if (s && !std::isnan(s->number) && s->number != 0) {
    noteIfChanged(log, key, *s, 1);
    return 1;
  }
  log.write("progress: " + std::string(key) + (s ? " holds " + describe(s->value) : std::string(" is missing")) +
            "; using 1, the first stage is always open");
  return 1;
}

std::int32_t readHintIndex(const KeyValueStore& store, std::string_view key, Log& log) {
  const std::optional<Stored> s = numberAt(store, key);
  if (!s) return 0;
  const std::int32_t used = s->number == 1 ? 1 : s->number == 2 ? 2 : 0;
  noteIfChanged(log, key, *s, used);
  return used;
}

std::int32_t readWhole(const KeyValueStore& store, std::string_view key, std::int32_t lo,
                       std::int32_t hi, Log& log) {
  const std::optional<Stored> s = numberAt(store, key);
  if (!s) return 0;
  // Compared as doubles before the cast: a cast of a double outside the int range is undefined.
  const double whole = std::isnan(s->number) ? 0 : std::trunc(s->number);
  const std::int32_t used = whole < lo ? lo : whole > hi ? hi : static_cast<std::int32_t>(whole);
  noteIfChanged(log, key, *s, used);
  return used;
}

}  // namespace escape::record
