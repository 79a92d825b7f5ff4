#pragma once
// What the report says of a search: of a whole search straight from its graph, of a search in
// parts by putting the parts' findings together (a state of the room is one state of each part,
// so the counts multiply; a dead end is a combination of the parts' own states from which no
// part reaches a way out; a way to a state is the parts' ways one after the other).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "explorer.h"
#include "parts.h"

namespace escape {

// A state the report names, with the shortest way to it from the start. In a search in parts a
// state may stand for many: "*" marks the values of parts it says nothing about, and the way
// leads to the nearest of them.
struct StateRef {
  std::string state;
  std::vector<Action> path;
};

// One action's losing moves: the states it starts the miss from.
struct LosingMoves {
  Action action;
  std::uint64_t states = 0;
  std::vector<StateRef> from;  // nearest first; all of them for a whole search, the nearest in parts
};

// A way the report names, to be played again from a fresh play screen: the state keys after
// each action (the last action of a losing way must end in the miss instead).
struct Way {
  std::vector<Action> path;
  std::vector<std::string> keys;
  bool loses = false;
};

struct Findings {
  std::uint64_t states = 0;
  Outcome end = Outcome::Settled;        // Clear or Leave when a solution was found
  std::vector<Action> solutionPath;
  std::vector<std::string> solutionKeys;  // after each action but the last
  std::vector<LosingMoves> losing;        // by action, nearest first
  std::uint64_t deadEndStates = 0;
  std::vector<StateRef> deadEnds;         // nearest first (in parts: one per combination)
  std::vector<Action> neverEffective;
  std::vector<std::pair<Action, std::string>> untouchable;
  std::vector<std::string> problems;
  std::vector<Way> ways;
};

// complete: whether dead ends can be told (the search saw every state).
Findings wholeFindings(const SearchResult& s, bool complete);
Findings partsFindings(const PartsResult& p);

}  // namespace escape
