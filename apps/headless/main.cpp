// escape-headless: the game without a window, on simulated time, driven by a script.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "glue/game_components.h"
#include "glue/game_probe_impl.h"
#include "headless/headless_app.h"
#include "headless/help.h"
#include "headless/options.h"
#include "lazy_screenshotter.h"

#ifndef ESCAPE_DATA_HOST
#define ESCAPE_DATA_HOST "127.0.0.1:8642"
#endif
#ifndef ESCAPE_ASSETS_DIR
#define ESCAPE_ASSETS_DIR "assets"
#endif

int main(int argc, char** argv) {
  escape::Options defaults;
  defaults.dataHost = ESCAPE_DATA_HOST;
  defaults.assetsDir = ESCAPE_ASSETS_DIR;
  auto parsed = escape::parseOptions(argc, argv, defaults);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    std::cerr << "escape-headless: " << *error << "\n(escape-headless --help shows the usage)\n";
    return 2;
  }
  // This refers into parsed, which has to stay alive until runHeadless returns.
  const auto& options = std::get<escape::Options>(parsed);
  if (options.help) {
    std::cout << escape::helpText();
    return 0;
  }
  // Stays empty for a replay, so runHeadless then gets an empty script.
  std::stringstream text;
  if (!options.replayPath.empty()) {
    // A replay reads its recording, not a script.
  } else if (options.scriptPath == "-") {
    // Reads standard input to its end before the game starts, so a script cannot be fed in step by
    // step while it runs.
    text << std::cin.rdbuf();
  } else {
    std::ifstream in(options.scriptPath, std::ios::binary);
    if (!in) {
      std::cerr << "escape-headless: cannot read the script " << options.scriptPath << "\n";
      return 2;
    }
    text << in.rdbuf();
  }
  // The game's side is handed over as callbacks, which runHeadless receives together with the
  // options and the script text.
  escape::HeadlessGame game;
  game.registerComponents = escape::registerGameComponents;
  game.makeProbe = escape::makeGameProbe;
  game.gameStates = escape::gameStatesOf;
  // The renderer module sits beside the executable.
  std::string self = std::filesystem::canonical("/proc/self/exe").parent_path().string();
  // The folder is captured by value, so the callback does not depend on the local string. The
  // screenshotter is made only when the callback is called.
  game.makeScreenshotter = [self] { return escape::makeLazyScreenshotter(self); };
  return escape::runHeadless(options, text.str(), game, std::cerr);
}
