#pragma once
// What decides a settled room's future: the stage script's fields (its stateBytes), the items
// held, and which of the room's tap targets are live. Where in the five slots an item sits does
// not enter: the stage script sees the inventory only through checkItem, addItem and removeItem,
// which behave alike for any order of the same items. Besides, a state remembers the shown flag
// of every object of the room, so that putting the room back into it restores what a finger
// meets even where a scene (a delayed call) showed or hid something no field records.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace escape {

// Tap targets are INPUT_BUTTON_EVENT_0 to INPUT_BUTTON_EVENT_64.
inline constexpr int kEventTargets = 65;

struct RoomState {
  std::vector<std::byte> fields;      // the stage script's stateBytes, as it handed them out
  std::vector<std::int32_t> items;    // the items held, in ascending order (one entry per slot)
  std::bitset<kEventTargets> live;    // per event number 0..64: a target of that number is live
  std::vector<bool> shown;            // the room's objects' own shown flags, in tree order

  // The identity of the state: fields, items and live targets (not the shown flags).
  std::string key() const;
  // For people: "[0 1 2 0] items [1]": the fields as 32-bit ints (hex bytes when they are not
  // a whole number of ints), then the items.
  std::string describe() const;
  // The fields as 32-bit ints (empty when they are not a whole number of them).
  std::vector<std::int32_t> words() const;

  friend bool operator==(const RoomState&, const RoomState&) = default;
};

}  // namespace escape
