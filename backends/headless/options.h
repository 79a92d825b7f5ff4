#pragma once
// The command line of escape-headless.
#include <cstdint>
#include <string>
#include <variant>

namespace escape {

// Everything the command line can set. The caller fills the defaults (the data host and assets
// folder are build settings) and parseOptions overrides what the command line gives.
struct Options {
  // "HOST:PORT" of the data endpoint; HOST may be a name, an IPv4 address or a bracketed IPv6 one.
  std::string dataHost;
  // The progress store (SQLite file). Empty: a fresh temporary store for this run.
  std::string savePath;
  // Seed of the game's random numbers.
  std::uint64_t seed = 1;
  // Where the transcript goes: a file path, "-" for standard output, empty for nowhere.
  std::string transcriptPath;
  // Folder that `screenshot NAME` writes NAME.png into.
  std::string shotsDir = "shots";
  // --shots was given (a replay takes screenshots only then).
  bool shotsGiven = false;
  // Screen size in pixels.
  int screenWidth = 720;
  int screenHeight = 1280;
  // Folder of the game's authored data (scene.json, Prefabs/...).
  std::string assetsDir;
  // The script to run: a file path, or "-" for standard input. Empty only when help or replay
  // is set.
  std::string scriptPath;
  // Where the scripted run is recorded (--record FILE); empty: nowhere.
  std::string recordPath;
  // A recording to replay instead of a script (--replay FILE); empty: a script runs.
  std::string replayPath;
  // --help or -h was given: print the help and exit 0; nothing else was checked.
  bool help = false;

  friend bool operator==(const Options&, const Options&) = default;
};

// Largest screen side --screen accepts, in pixels.
inline constexpr int kMaxScreenSide = 16384;

// Reads argv[1..argc-1] over `defaults`. Returns the options, or a one-line error text naming the
// option and what is wrong with it (the caller prints it and exits with status 2).
// Options take their value as the next argument or after '=' (--seed 3, --seed=3); the last of a
// repeated option wins; "--" ends the options.
std::variant<Options, std::string> parseOptions(int argc, const char* const* argv, Options defaults);

}  // namespace escape
