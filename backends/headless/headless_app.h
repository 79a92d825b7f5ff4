#pragma once
// The headless target put together: the services (libcurl HTTP, the SQLite progress store, the
// recording fakes), one world on the game's scene, the script runner and the transcript.
// escape-headless's main and the runner's tests both build it.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/game_probe.h"
#include "headless/options.h"
#include "headless/runner.h"
#include "session/checkpoint.h"

namespace escape {

class World;
class ComponentRegistry;

struct HeadlessGame {
  // Registers the game's component types (nothing for a bare scene).
  std::function<void(ComponentRegistry&)> registerComponents;
  // Makes the probe the runner asks about the game (null: none).
  std::function<std::unique_ptr<GameProbe>(World&)> makeProbe;
  // The renderer for `screenshot` (null: none).
  std::function<std::unique_ptr<Screenshotter>()> makeScreenshotter;
  // The game's main and sub-state, for a recording's checkpoints (null: both 0).
  std::function<GameStates(World&)> gameStates;
  // Build settings handed to the world by name ("data_host" is set from the options).
  std::map<std::string, std::string, std::less<>> settings;
};

// Runs a whole script as escape-headless does (recording it with --record), or replays the
// recording of --replay; returns the exit status (0, 1 or 2) and writes failures to err.
int runHeadless(const Options& options, const std::string& scriptText, const HeadlessGame& game, std::ostream& err);

}  // namespace escape
