#pragma once
// What a level designer wants from a stage's explored states: the shortest way to the clear,
// every move that starts the miss, every dead end (a state not yet lost from which no sequence
// of actions reaches the clear: the player can only retry through the menu) and every action
// that never changes anything. Leaving play by itself (stage 15 for the duel) counts as a way
// out, like the clear: the stage's end is decided there.
#include <cstdint>
#include <vector>

#include "state_graph.h"

namespace escape {

struct LosingMove {
  std::int32_t node;
  std::uint16_t action;
};

struct Analysis {
  // The shortest clear: the action from node clearFrom (-1 when no clear is reachable).
  std::int32_t clearFrom = -1;
  std::uint16_t clearAction = 0;
  // The shortest move that leaves play by itself (-1 when none).
  std::int32_t leaveFrom = -1;
  std::uint16_t leaveAction = 0;
  // Every move that starts the miss, nearest state first.
  std::vector<LosingMove> losing;
  // The states from which neither the clear nor leaving is reachable, nearest first. Only
  // meaningful when the search was complete.
  std::vector<std::int32_t> deadEnds;
  // The actions a finger made from some state that never changed anything from any.
  std::vector<std::uint16_t> neverEffective;
  // The actions on live targets that a finger could never make (covered, off screen, on an ad).
  std::vector<std::uint16_t> untouchable;
};

Analysis analyse(const StateGraph& g);

// The nodes from which a sequence of moves reaches one marked in `ways` (those marked included);
// the others are dead ends.
std::vector<bool> reaching(const StateGraph& g, std::vector<bool> ways);

}  // namespace escape
