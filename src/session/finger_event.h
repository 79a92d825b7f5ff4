#pragma once
// One event of the player's finger as a backend hands it to the game between frames.
#include "platform/math.h"

namespace escape {

enum class FingerPhase { Press, Move, Release, Cancel };

struct FingerEvent {
  FingerPhase phase = FingerPhase::Press;
  Vec2 point;  // screen pixels, origin top left
  friend bool operator==(const FingerEvent&, const FingerEvent&) = default;
};

}  // namespace escape
