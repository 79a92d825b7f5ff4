#pragma once
// The desktop target put together: an SDL window over one world on the game's scene, with the
// window's renderer, SDL_mixer audio, mouse and touch input, the placeholder ads, libcurl HTTP,
// the SQLite progress store in the player's data folder, shares to the clipboard and the
// pictures folder with a note on screen, and the loop that drives it all at
// the frame rate the game asks for (60 Hz by default).
#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "session/checkpoint.h"
#include "sdl/desktop_options.h"

namespace escape {

class ComponentRegistry;
class SessionSeam;
class World;

struct DesktopGame {
  // Registers the game's component types (nothing for a bare scene).
  std::function<void(ComponentRegistry&)> registerComponents;
  // Build settings handed to the world by name ("data_host" is set from the options).
  std::map<std::string, std::string, std::less<>> settings;
  // The scene file loaded at start ("scene" is assets/scene.json).
  std::string scene = "scene";
  // Plays the script at path against world through seam, calling drawFrame after each of its
  // frames, and returns the exit status (--script; null: the option is refused). Problems go to err.
  std::function<int(World& world, SessionSeam& seam, const std::string& path, const std::function<void()>& drawFrame,
                    std::ostream& err)>
      runScript;
  // The game's main and sub-state, for a recording's checkpoints (null: both 0).
  std::function<GameStates(World&)> gameStates;
};

// Opens the window and plays until the player closes it or the game quits (recording the session
// with --record), or plays the script of --script or the recording of --replay; returns the exit
// status (0; 1 when the window or the scene cannot be made, a script line failed or a replay
// differed; 2 for a script or recording that cannot be read) and writes problems to err.
int runDesktop(const DesktopOptions& options, const DesktopGame& game, std::ostream& err);

}  // namespace escape
