// escape-web: the game in a phone's browser. The page (index.html) loads escape.js, which runs
// this main once; from then on the browser's animation frames drive the game.
#include <memory>

#include "glue/game_components.h"
#include "glue/game_probe_impl.h"
#include "flow/main_process_code.h"
#include "web/browser_app.h"

int main() {
  escape::WebGame game;
  game.registerComponents = escape::registerGameComponents;
  game.gameStates = escape::gameStatesOf;
  // The page's test hook asks what escape-headless's scripts ask, through the same probe.
  game.makeProbe = [](escape::World& world) {
    std::shared_ptr<escape::GameProbe> probe = escape::makeGameProbe(world);
    escape::WebProbe hooks;
    hooks.mainState = [probe] { return probe->mainState(); };
    hooks.slotPictures = [probe](int slot) -> const escape::GameObject* { return probe->slotPicture(slot); };
    hooks.titleUp = [probe] { return probe->mainState() == escape::MainProcessCode::STATE_INTRO; };
    return hooks;
  };
  return escape::startWebApp(game) ? 0 : 1;
}
