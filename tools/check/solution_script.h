#pragma once
// A stage's shortest solution as escape-headless script lines. They are written by playing the
// solution through the script runner itself, on a fresh play screen with the advertising traps
// on, so that the lines are what passes when pasted into a script entered from the stage select:
// `reach event:N` before a target on another page, `tap event:N` or `drag slot:K event:N` for
// the action, `tap INPUT_BUTTON_CLOSE` for an item popup (`tap INPUT_BUTTON_AD_CLOSE` and
// `interstitial-close` for a trap that comes with it), `wait` while the room is busy, and a last
// `wait-until state` for the screen the stage ends on.
#include <string>
#include <vector>

#include "check_world.h"
#include "room.h"

namespace escape {

struct SolutionScript {
  std::vector<std::string> lines;
  // Empty when every line held and every action reached the state the search had found.
  std::string failure;
};

// Plays path on stage. expectedKeys[i] is the key of the state the search found after action i
// (all but the last action, which ends the stage as `end` says: Clear or Leave).
SolutionScript writeSolution(const CheckWorldOptions& options, int stage, const std::vector<Action>& path,
                             const std::vector<std::string>& expectedKeys, Outcome end);

// A whole playthrough script around solution lines: from the loading screen to the stage select
// and into stage's cell, the solution, then a check of the saved clear when it ends so.
std::string standaloneScript(int stage, const std::vector<std::string>& solution, Outcome end);
// The progress store that script starts on (NAME.store): the stage open.
std::string standaloneStore(int stage);

}  // namespace escape
