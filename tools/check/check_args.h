#pragma once
// escape-check's command line.
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "explorer.h"

namespace escape {

struct CheckArgs {
  std::vector<int> stages;   // empty: every built stage
  bool json = false;
  Limits limits;
  std::size_t listLimit = 20;
  std::string expectPath;    // the table of intended dead ends, or empty
  std::string scriptsDir;    // where to write each solution as a playthrough script, or empty
  std::string assetsDir;     // the game's data
  std::size_t jobs = 0;      // threads the searches act on at once (0: one per core)
  bool targets = false;      // the tap-target audit instead of the search's report
  std::string targetsExpect; // the table of intended tap-target faults, or empty
  bool help = false;
};

// The arguments after the program's name; defaults.assetsDir is the build's data. An error text
// names the option and what was wrong.
std::variant<CheckArgs, std::string> parseCheckArgs(const std::vector<std::string>& args, CheckArgs defaults);

// What --help prints.
std::string checkHelpText();

}  // namespace escape
