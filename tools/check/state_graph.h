#pragma once
// The explored states of one stage and the moves between them. Node 0 is the start (the room
// as init leaves it); every other node was first reached from its parent by one action, so the
// parents spell the shortest action sequence to each node. Only moves that change something are
// kept: a move to another state, or one that ends the stage. An action that leaves the state as
// it was is only counted, per action, for the report of actions that never change anything.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "room.h"
#include "room_state.h"

namespace escape {

struct Move {
  std::uint16_t action;  // index into StateGraph::actions
  Outcome outcome;       // Settled (to another node), Miss, Clear, Leave
  std::int32_t to;       // the node reached, for Settled
};

// Something that went wrong while acting: a fault of the game, a room that never settled.
struct Problem {
  std::int32_t node;
  Action action;
  Outcome outcome;
  std::string detail;
};

struct StateGraph {
  std::vector<RoomState> states;
  std::vector<std::int32_t> parent;     // -1 for the start
  std::vector<std::uint16_t> via;       // the action from the parent
  std::vector<std::vector<Move>> moves;  // per node, the moves that changed something
  // Per node, every action tried and how it ended (Settled to the node itself when it changed
  // nothing; Untouchable too); only kept when the search asks for it.
  std::vector<std::vector<Move>> tried;
  std::vector<Action> actions;          // every action seen, by index
  std::vector<bool> effective;          // per action: it changed something at least once
  std::vector<bool> touched;            // per action: a finger could make it at least once
  std::vector<std::string> untouchable; // per action: why a finger could not, the first time
  std::vector<Problem> problems;
  std::unordered_map<std::string, std::int32_t> index;  // state key -> node

  // The action's index, adding it when new.
  std::uint16_t intern(const Action& a);
  // The node of state, added (with parent and action) when new; second is true when added.
  std::pair<std::int32_t, bool> add(RoomState state, std::int32_t parent, std::uint16_t via);
  // The same, with the state's key already made.
  std::pair<std::int32_t, bool> add(RoomState state, std::int32_t parent, std::uint16_t via, std::string key);
  // The node of a state key, or -1.
  std::int32_t find(const std::string& key) const;
  // The actions from the start to node.
  std::vector<Action> pathTo(std::int32_t node) const;
};

}  // namespace escape
