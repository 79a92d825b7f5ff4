// escape: the game in a desktop window (SDL2), played with the mouse or a touch screen, or by a
// script of escape-headless's language (--script), or a recording played back (--replay).
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>

#include "glue/game_components.h"
#include "glue/game_probe_impl.h"
#include "headless/runner.h"
#include "headless/script.h"
#include "platform/whole_file.h"
#include "platform/world.h"
#include "sdl/desktop_game.h"
#include "sdl/desktop_options.h"
#include "sdl/software_screenshotter.h"

#ifndef ESCAPE_DATA_HOST
// This value and the folder below apply only when the build defines none; both are starting values
// that parseDesktopOptions receives as defaults.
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
  game.gameStates = escape::gameStatesOf;
  game.runScript = [&options](escape::World& world, escape::SessionSeam& seam, const std::string& path,
                              const std::function<void()>& drawFrame, std::ostream& err) {
    std::string text;
    if (!escape::readWholeFile(path, text)) {
      err << "escape: cannot read the script " << path << "\n";
      return 2;
    }
    auto script = escape::parseScript(text);
    if (auto* e = std::get_if<escape::ScriptError>(&script)) {
      err << path << ": " << e->message << "\n";
      return 2;
    }
    const auto& commands = std::get<std::vector<escape::Command>>(script);
    if (std::any_of(commands.begin(), commands.end(), [](const auto& c) { return c.op == escape::Command::Op::Screenshot; })) {
      std::error_code ec;
      std::filesystem::create_directories(options.shotsDir, ec);
    }
    // The window's picture as escape-headless draws its screenshots: the world's draw list and
    // the ads at the world's screen size, which is the window's.
    escape::SoftwareScreenshotter shots([&world](const std::string& line) { world.log().write("warning: " + line); });
    std::unique_ptr<escape::GameProbe> probe = escape::makeGameProbe(world);
    escape::ScriptRunner runner(world, probe.get(), &shots, options.shotsDir, &seam);
    runner.setAfterFrame(drawFrame);
    escape::RunOutcome outcome = runner.run(commands);
    if (outcome.status != 0) err << path << ": " << outcome.message << "\n";
    return outcome.status;
  };
  return escape::runDesktop(options, game, std::cerr);
}
