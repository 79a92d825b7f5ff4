#pragma once
// A checkpoint: what the world made of a session up to a frame, small enough to write every
// second and to compare between targets. Main state and sub-state are the game's own (the
// app's probe reads them); the progress record and the draw list are hashed, the draw list's
// coordinates on a sixty-fourth of a pixel so that a target's last-bit rounding is no difference.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/draw_list.h"
#include "platform/key_value_store.h"

namespace escape {

class World;

// The game's main_state and sub_state (0 before the hub runs).
struct GameStates {
  std::int32_t main = 0, sub = 0;
};
using GameStatesProbe = std::function<GameStates()>;

struct Checkpoint {
  std::int64_t frame = 0;  // the frame after which it was taken (the first frame is 1)
  std::int32_t mainState = 0, subState = 0;
  std::uint64_t store = 0, draw = 0;  // hashes of the progress record and of the draw list
  friend bool operator==(const Checkpoint&, const Checkpoint&) = default;
};

// FNV-1a over every key the store holds and its value with its kind.
std::uint64_t progressHash(const KeyValueStore& store);
// FNV-1a over the viewport, the clear colour and every item's kind, picture, text, box, colour
// and text settings, in drawing order.
std::uint64_t drawListHash(const DrawList& list);

// The checkpoint of world after its last frame.
Checkpoint takeCheckpoint(const World& world, GameStates states);

// What differs between a replayed checkpoint and the recorded one, in words ("main state 4000,
// recorded 3000; the draw list differs"); empty when they are the same.
std::string checkpointDifference(const Checkpoint& replayed, const Checkpoint& recorded);

}  // namespace escape
