// escape: the game in a desktop window (SDL2), played with the mouse or a touch screen.
#include <iostream>

#include "glue/game_components.h"
#include "sdl/desktop_game.h"
#include "sdl/desktop_options.h"

#ifndef ESCAPE_DATA_HOST
#define ESCAPE_DATA_HOST "127.0.0.1:8642"
#endif
#ifndef ESCAPE_ASSETS_DIR
#define ESCAPE_ASSETS_DIR "assets"
#endif

int main(int argc, char** argv) {
  escape::DesktopOptions defaults;
  defaults.dataHost = ESCAPE_DATA_HOST;
  defaults.assetsDir = ESCAPE_ASSETS_DIR;
  auto parsed = escape::parseDesktopOptions(argc, argv, defaults);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    std::cerr << "escape: " << *error << "\n(escape --help shows the usage)\n";
    return 2;
  }
  const auto& options = std::get<escape::DesktopOptions>(parsed);
  if (options.help) {
    std::cout << escape::desktopHelpText();
    return 0;
  }
  escape::DesktopGame game;
  game.registerComponents = escape::registerGameComponents;
  return escape::runDesktop(options, game, std::cerr);
}
