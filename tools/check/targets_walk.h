#pragma once
// Brings up every screen a finger meets and reads its tap targets (targets.h): each page of a
// stage in each of its settled states (the states the checker's search finds; a room searched
// in independent parts in each part's states, the other parts at their start), and the screens
// and overlays around play, each called up through the hub and the controllers as the game
// calls them. States that show the same targets, pictures and rectangles are told once.
#include <string>
#include <vector>

#include "checker.h"
#include "targets.h"

namespace escape {

struct TargetAudit {
  std::string name;                   // "stage 8", "screens"
  std::size_t states = 0;             // a stage's states looked at
  std::vector<TargetView> views;      // the distinct views, in the order met
  std::vector<std::string> problems;  // what kept a screen or a state from being read
  std::vector<std::string> wheres;    // every TargetView::where this audit reads
};

// Every page of stage in every settled state the search finds (options as escape-check's).
TargetAudit auditStageTargets(const CheckOptions& options, int stage);

// The screens and overlays: the title, the stage select, the overlays over the play screen of
// stage 0 (menu, item popup, review check, hint check, hint waits 0 to 3, hint, centre trap,
// network), the clear, miss and ending screens, the duel, and the loading screen's error popup.
// document is the data document the loading screen downloads.
TargetAudit auditScreenTargets(const CheckWorldOptions& world, const std::string& document);

}  // namespace escape
