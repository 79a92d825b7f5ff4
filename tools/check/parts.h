#pragma once
// A room too large to search whole is searched in independent parts: four dials of ten digits
// each and four tissues lying, held or used make 10^4 x 81 states, but the dials never look at
// the tissues nor the tissues at the dials, so the room is a dial part of 10^4 states beside a
// tissue part of 81, and every state of the room is one state of each part.
//
// The state's atoms are its 32-bit fields, the count of each item held, the liveness of each tap
// target and the shown flag of each object of the room. Atoms that one action changes together
// belong to one part, and so do all the atoms one action ever changes; a search of the whole
// room's first states tells which. Each part is then searched from the start with the other parts
// held at their start, trying only its own actions and those that were never seen to change
// anything (they may still end the stage). Whatever a part's search sees change outside its part
// joins the two parts, and the search starts over. Parts small enough to search together are
// searched together, so that their independence is seen rather than sampled: every part that
// holds no items (the dials of one code watch each other in a way no sample of their values is
// sure to find), and the two smallest parts while their product is small.
//
// Independence is then checked: states of each part (all of them, or a sample of the large
// parts) are put together with states of the other parts chosen so that every atom of the other
// parts takes each of its values at least once, and every action of the part must do there what
// it did in the part's own search; the room's own updateObj must agree with the put-together
// room. A difference joins the parts. An action that never changes anything but ends the stage
// in some states only (a box dropped into the toilet loses only before the flood) is an ending
// action: where it ends the stage must be a product of conditions on the parts it depends on,
// which is measured part by part and checked on sampled combinations. Its parts are joined
// when it is not, or when the ending is the clear. The inventory's five slots join every part
// that holds items when together they could hold more.
//
// What this cannot see: a condition on several parts at once that neither the parts searched
// together nor the sampled combinations meet. The ways the report names are played again from a
// fresh play screen (checker.h): one that does not lead where the parts said is caught, one the
// parts never saw is not.
#include <cstdint>
#include <string>
#include <vector>

#include "check_world.h"
#include "explorer.h"

namespace escape {

class SearchWorlds;

// Where each atom of a room's state lives in RoomState. Ids: the words, then the targets, then
// the objects, then one per item number (added as items are seen).
struct AtomSpace {
  std::size_t words = 0;
  std::size_t objects = 0;
  std::vector<std::int32_t> items;

  std::size_t size() const { return words + kEventTargets + objects + items.size(); }
  std::int32_t value(const RoomState& s, std::size_t atom) const;
  // The atoms whose values differ; adds atoms for items held in either that are new.
  std::vector<std::size_t> diff(const RoomState& a, const RoomState& b);
  std::size_t itemAtom(std::int32_t item);  // adding it when new
  bool isWord(std::size_t atom) const { return atom < words; }
  bool isItem(std::size_t atom) const { return atom >= words + kEventTargets + objects; }
};

struct Part {
  std::vector<std::size_t> atoms;  // ascending
  SearchResult search;             // from the start, the other parts at their start
};

// An action that changes nothing but ends the stage in some states.
struct EndingAction {
  Action action;
  Outcome outcome = Outcome::Miss;
  // The parts where it ends depends on, and per such part which of its states (by node) it
  // ends in, the other parts being at the anchor (any state of a part not listed will do).
  std::vector<std::size_t> parts;
  std::vector<std::vector<bool>> ends;
  // One combination where it ends: a node per part.
  std::vector<std::int32_t> anchor;
};

struct PartsResult {
  bool split = false;     // searched in two parts or more; else `note` says why not
  std::string note;
  AtomSpace atoms;
  RoomState start;
  std::vector<Part> parts;
  std::vector<EndingAction> endings;
  Completion completion = Completion::Complete;
  std::string failure;
  std::size_t actionsTried = 0;
  std::int64_t frames = 0;
  std::size_t checks = 0;  // combinations of part states tried
  // A state of the whole room from one node per part.
  RoomState compose(const std::vector<std::int32_t>& nodes) const;
};

// How hard independence is checked, and when parts are searched together instead.
struct PartsTuning {
  // Part states checked against every context, at most; the rest of a larger part is sampled.
  std::size_t checkedStates = 200;
  // An ending action is tried on every state of a part this small; on a larger part first on a
  // cover of its values and a sample of this many, to see whether the part matters to it.
  std::size_t endingAll = 2000;
  std::size_t endingSample = 48;
  // Combinations an ending action's product of conditions is checked on.
  std::size_t endingChecks = 64;
  // Parts are searched together rather than trusted apart while their product stays this
  // small: every part that holds no items (the dials of a code watch each other in a way no
  // sample finds), and the two smallest parts.
  std::size_t itemFreeTogether = 50000;
  std::size_t smallTogether = 1000;
};

// Searches the stage of `worlds` in parts, learning the parts from `whole`, a search of the
// room's first states; the parts' searches and the combinations tried act in those worlds at once.
PartsResult searchInParts(SearchWorlds& worlds, const Limits& limits, const StateGraph& whole, const PartsTuning& tuning = {});

}  // namespace escape
