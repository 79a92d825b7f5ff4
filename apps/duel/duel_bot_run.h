#pragma once
// Duels played by the runner's duel bot on the real game: one world per batch, each duel entered
// with its three handicaps in sub params 1 to 3, started by a tap, fought until its outcome
// banner, the bot pressing each guard button through the real input path.
#include <cstdint>
#include <optional>
#include <string>

namespace escape {

// One batch of duels with the same settings.
struct DuelBatch {
  bool half = false;    // sub param 1: the enemy starts with 5 lives (the peach drink)
  bool slow = false;    // sub param 2: the enemy's pace 0.5 instead of 2 (the coffee drink)
  bool steady = false;  // sub param 3: every attack countdown is 2 (the matcha drink)
  // Seconds after each attack starts at which the bot presses; nullopt: the player never guards.
  std::optional<double> delay;
  // Standard deviation (seconds) of a normal offset added to each press's delay; 0: none.
  double spread = 0;
  int duels = 100;
  std::uint64_t seed = 1;  // of the game's random numbers and of the spread
};

struct DuelTally {
  int wins = 0;
  int duels = 0;
  std::string error;  // set when a duel could not be played (nothing else is then counted)
};

// Plays the batch on the game's assets in assetsDir.
DuelTally playDuels(const DuelBatch& batch, const std::string& assetsDir);

}  // namespace escape
