#pragma once
// The headless runner's view of the game: main state, pending fade, inventory, path roots.
#include <memory>

#include "headless/game_probe.h"
#include "session/checkpoint.h"

namespace escape {

class World;

std::unique_ptr<GameProbe> makeGameProbe(World& world);

// The hub's main_state and sub_state, for a recording's checkpoints.
GameStates gameStatesOf(World& world);

}  // namespace escape
