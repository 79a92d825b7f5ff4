/*
 * Gives a room state its compact binary key for comparing and its readable forms for reports. All
 * of them read the state without changing it.
 */
#include "room_state.h"

#include <cstring>
#include <iomanip>
#include <sstream>

namespace escape {

// The counts in front of fields and items keep their bytes from running into each other, so
// different contents cannot join into the same key. Numbers are copied in the machine's own byte
// order.
std::string RoomState::key() const {
  std::string k;
  k.reserve(fields.size() + items.size() * 4 + kEventTargets / 8 + 8);
  const auto fieldCount = static_cast<std::uint32_t>(fields.size());
  k.append(reinterpret_cast<const char*>(&fieldCount), sizeof fieldCount);
  k.append(reinterpret_cast<const char*>(fields.data()), fields.size());
  k.push_back(static_cast<char>(items.size()));
  k.append(reinterpret_cast<const char*>(items.data()), items.size() * sizeof(std::int32_t));
  unsigned char bits = 0;
  for (std::size_t i = 0; i < live.size(); ++i) {
    if (live[i]) bits |= static_cast<unsigned char>(1u << (i % 8));
    // Writes a byte when it is full or the flags end: 65 flags take nine bytes, the last holding
    // only event 64.
    if (i % 8 == 7 || i + 1 == live.size()) {
      k.push_back(static_cast<char>(bits));
      bits = 0;
    }
  }
  return k;
}

std::vector<std::int32_t> RoomState::words() const {
  std::vector<std::int32_t> out;
  if (fields.size() % sizeof(std::int32_t) != 0) return out;
  out.resize(fields.size() / sizeof(std::int32_t));
  if (!out.empty()) std::memcpy(out.data(), fields.data(), fields.size());
  return out;
}

std::string RoomState::describe() const {
  std::ostringstream o;
  o << "[";
  if (fields.size() % sizeof(std::int32_t) == 0) {
    const auto w = words();
    for (std::size_t i = 0; i < w.size(); ++i) o << (i ? " " : "") << w[i];
  } else {
    // The width applies to one output only, so it is set again for each byte.
    for (std::size_t i = 0; i < fields.size(); ++i)
      o << (i ? " " : "") << std::hex << std::setw(2) << std::setfill('0')
        << static_cast<int>(std::to_integer<unsigned char>(fields[i])) << std::dec;
  }
  o << "] items [";
  for (std::size_t i = 0; i < items.size(); ++i) o << (i ? " " : "") << items[i];
  o << "]";
  return o.str();
}

}  // namespace escape
