#pragma once
// The headless runner's view of the game: main state, pending fade, inventory, path roots.
#include <memory>

#include "headless/game_probe.h"

namespace escape {

class World;

std::unique_ptr<GameProbe> makeGameProbe(World& world);

}  // namespace escape
