#pragma once
// The command line of escape, the desktop game.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace escape {

// Everything the command line can set; the caller fills the defaults (build settings).
struct DesktopOptions {
  // "HOST:PORT" of the data endpoint; HOST a name, an IPv4 address or a bracketed IPv6 one.
  std::string dataHost;
  // Folder of the game's authored data (scene.json, Prefabs/..., pictures, sounds).
  std::string assetsDir;
  // The progress store (SQLite file); empty: progress.sqlite in the player's data folder.
  std::string savePath;
  // A script of escape-headless's language to play in the window on simulated time, exiting with
  // its status; empty: the player plays.
  std::string scriptPath;
  // Where the script's `screenshot NAME` writes NAME.png (made when the script takes one).
  std::string shotsDir = "shots";
  // Seed of the random numbers (--seed); none: a script's run takes 1, as escape-headless does,
  // and the player's game one from the system.
  std::optional<std::uint64_t> seed;
  // Where the session is recorded as it is played (--record); empty: nowhere.
  std::string recordPath;
  // A recording to play in the window instead of the player's game (--replay).
  std::string replayPath;
  // The window's first size, in window coordinates.
  int windowWidth = 450, windowHeight = 800;
  // --verbose: print a line for every clip the game starts too.
  bool verbose = false;
  // --help or -h: print the help and exit 0.
  bool help = false;

  friend bool operator==(const DesktopOptions&, const DesktopOptions&) = default;
};

// Reads argv[1..argc-1] over defaults: the options, or a one-line error naming the option and
// what is wrong (the caller prints it and exits 2). A value follows its option as the next
// argument or after '=' (--save f, --save=f); the last of a repeated option wins.
std::variant<DesktopOptions, std::string> parseDesktopOptions(int argc, const char* const* argv,
                                                              DesktopOptions defaults);

// What `escape --help` prints.
std::string desktopHelpText();

}  // namespace escape
