#pragma once
// The player's progress as one text record, the way the browser keeps it: every key with its
// value and kind in one JSON document, so that a save replaces the whole record at once.
//
//   {"format": "escape-progress-1", "values": {"data_open[1]": {"int": 1}, "volume": {"float": 0.5}}}
//
// A float that is not finite is written as the string "nan", "inf" or "-inf".
#include <optional>
#include <string>
#include <string_view>

#include "platform/memory_store.h"

namespace escape {

// The format name a record carries; a record of another format is refused.
inline constexpr std::string_view kProgressFormat = "escape-progress-1";

// The record of values.
std::string encodeProgress(const MemoryStore::Values& values);
// The values of a record, or nullopt with error naming what is wrong (not JSON, another format,
// the key whose value has no kind).
std::optional<MemoryStore::Values> decodeProgress(std::string_view text, std::string& error);

}  // namespace escape
