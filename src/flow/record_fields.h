#pragma once
// How the progress record reads back from the store: which "check" says that a record exists,
// and the values each field may take. A field reads as one of the values the game itself writes
// into it (ints of 0 and 1, hint counts of 0 to 2, a volume of 0 or 1, a count of hints seen,
// and the first stage always open), but a store can hold what another writer or a damaged file
// left: such a value is mended here, so that no screen or sum of the game meets it and the next
// save writes a record the game could have written. Every value that is mended is one log line
// naming the key, what it held and what is used.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/key_value_store.h"
#include "platform/log.h"

namespace escape::record {

// The most hints a record may count as seen: far above any player's, far below the int limit.
inline constexpr std::int32_t kHintLookCountMax = 1'000'000'000;

// True when the value under "check" says that a record exists: an int other than 0 (the game
// writes 1), or 1 in another numeric form (the float 1.0; a text "1" reaches the game as an int).
bool checkSaysRecord(const std::optional<StoredValue>& check);

// Each reader gives the value under key in its field's range; a missing key reads as 0, as it
// always has. Numbers of the other kind are taken for what they are worth (the int 1 as the
// volume 1.0, the float 1.0 as the flag 1); a NaN reads as 0.

// The volume: 0 (off) or 1 (on), the two values the sound buttons write. Only 1 reads as on,
// as the title's sound buttons show it; any other number reads as off.
float readVolume(const KeyValueStore& store, std::string_view key, Log& log);
// A flag (stage open, stage cleared, review given, the carried mark data_send_cpe): 0 or 1. Any
// other number is taken as set, since the stage select already shows such a stage as open, and
// progress only grows.
std::int32_t readFlag(const KeyValueStore& store, std::string_view key, Log& log);
// Whether stage `stage` is open, a flag under key; the first stage (0) is always open: every
// record the game writes has it so, and without it no stage could ever be entered. A first
// stage that reads as closed or is missing reads as open, logged.
std::int32_t readOpen(const KeyValueStore& store, std::string_view key, int stage, Log& log);
// Which hint of a stage comes next: 0, 1 or 2; anything else starts the stage's hints again at 0.
std::int32_t readHintIndex(const KeyValueStore& store, std::string_view key, Log& log);
// A whole number in [lo, hi], where lo <= 0 <= hi: a fraction is cut off, a number outside goes
// to the nearer end.
std::int32_t readWhole(const KeyValueStore& store, std::string_view key, std::int32_t lo,
                       std::int32_t hi, Log& log);

}  // namespace escape::record
