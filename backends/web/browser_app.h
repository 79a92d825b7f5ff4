#pragma once
// The web target put together: the browser's services, one world on the game's scene, the
// frames driven by the browser's animation frames, the touches, the canvas and the page's test
// hook. apps/web's main builds a WebGame and starts it; nothing else knows these classes.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/touch_target.h"
#include "session/checkpoint.h"

namespace escape {

class World;
class ComponentRegistry;

// What the page's test hook asks of the game (window.escape.state() and slot:N targets).
struct WebProbe {
  std::function<std::optional<int>()> mainState;  // the hub's main_state; null: no game
  SlotPictures slotPictures;                       // null: no game
  // Whether the game's title screen is up (null: never), which with the page idle lets the page
  // fetch ahead what the next screens show and keep the game for offline play.
  std::function<bool()> titleUp;
};

struct WebGame {
  // Registers the game's component types.
  std::function<void(ComponentRegistry&)> registerComponents;
  // Makes the probe for the world (null: none).
  std::function<WebProbe(World&)> makeProbe;
  // Build settings handed to the world by name; "data_host" is the page's own host.
  std::map<std::string, std::string, std::less<>> settings;
  // The game's main and sub-state, for a recording's checkpoints (null: both 0).
  std::function<GameStates(World&)> gameStates;
};

// Builds the app and starts its frames; returns at once (the browser drives the frames from
// then on, and the app lives as long as the page). False when the scene cannot be loaded.
bool startWebApp(const WebGame& game);

}  // namespace escape
