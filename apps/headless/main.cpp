// escape-headless: the game without a window, on simulated time, driven by a script.
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "game_probe_impl.h"
#include "glue/game_components.h"
#include "headless/headless_app.h"
#include "headless/help.h"
#include "headless/options.h"
#include "sdl/software_screenshotter.h"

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
  const auto& options = std::get<escape::Options>(parsed);
  if (options.help) {
    std::cout << escape::helpText();
    return 0;
  }
  std::stringstream text;
  if (options.scriptPath == "-") {
    text << std::cin.rdbuf();
  } else {
    std::ifstream in(options.scriptPath, std::ios::binary);
    if (!in) {
      std::cerr << "escape-headless: cannot read the script " << options.scriptPath << "\n";
      return 2;
    }
    text << in.rdbuf();
  }
  escape::HeadlessGame game;
  game.registerComponents = escape::registerGameComponents;
  game.makeProbe = escape::makeGameProbe;
  game.makeScreenshotter = [] {
    return std::make_unique<escape::SoftwareScreenshotter>(
        [](const std::string& line) { std::cerr << "escape-headless: warning: " << line << "\n"; });
  };
  return escape::runHeadless(options, text.str(), game, std::cerr);
}
