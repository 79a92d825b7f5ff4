#pragma once
// The game's answers to the tools that run it (platform/game_probe.h): the hub's main state and
// fade, the play screen's inventory and pages, the screens' and overlays' base objects, the duel.
#include <memory>

#include "platform/game_probe.h"
#include "session/checkpoint.h"

namespace escape {

class World;

std::unique_ptr<GameProbe> makeGameProbe(World& world);

// The hub's main_state and sub_state, for a recording's checkpoints.
GameStates gameStatesOf(World& world);

}  // namespace escape
