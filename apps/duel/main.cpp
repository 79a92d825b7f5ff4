// escape-duel: how fair the duel is. Plays many duels on the real game with the runner's duel bot
// for each of the eight handicap combinations (the peach, coffee and matcha drinks of stage 15)
// and a range of reaction delays, and prints the hero's win rate for each. Seeded: the same seed
// gives the same table. --check-ends checks only the two ends (a bot answering at once always
// wins with the default settings; a player who never guards always loses).
#include <atomic>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <variant>
#include <vector>

#include "duel_bot_run.h"

#ifndef ESCAPE_ASSETS_DIR
#define ESCAPE_ASSETS_DIR "assets"
#endif

namespace {

// The defaults named in this text are written out by hand; they have to be changed together with
// those in Options.
constexpr const char* kHelp = R"(Usage: escape-duel [options]

Plays duels on the real game with the duel bot (escape-headless's
duel-guard) for each combination of the three drinks of stage 15 and each
reaction delay, and prints the hero's win rate in percent.

Options:
  --duels N        duels per cell (default 100)
  --delays LIST    seconds from an attack's start to the bot's press, comma
                   separated (default 0.15,0.2,0.25,0.3,0.35,0.4,0.5,1,1.5)
  --spread S       standard deviation in seconds of a normal offset added
                   to each press (default 0.05; 0 presses exactly)
  --seed N         seed of the game's random numbers and of the spread
                   (default 1); the same seed gives the same table
  --jobs N         cells played at once, on that many threads (default 1)
  --check-ends     check the two ends only: answering at once with the
                   default settings wins every duel, never guarding loses
                   every one (exit status 1 when either fails)
  --assets DIR     folder of the game's data (default: the build's)
  -h, --help       print this help and exit
)";

// The member values are the defaults that parse starts from. An option given twice keeps its last
// value.
struct Options {
  int duels = 100;
  std::vector<double> delays{0.15, 0.2, 0.25, 0.3, 0.35, 0.4, 0.5, 1.0, 1.5};
  double spread = 0.05;
  std::uint64_t seed = 1;
  int jobs = 1;
  bool checkEnds = false;
  bool help = false;
  std::string assets = ESCAPE_ASSETS_DIR;
};

// Succeeds only when the whole text is a number: from_chars stops at the first character it cannot
// use, so "12x" leaves end before the end of s and gives false. It takes neither leading spaces
// nor a plus sign.
template <class T>
bool number(std::string_view s, T& out) {
  if (s.empty()) return false;
  if constexpr (std::is_floating_point_v<T>) {
    // The fixed format refuses exponents: in "1e3" reading stops at the e, and the check of end
    // turns that into a failure.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::fixed);
    return ec == std::errc() && end == s.data() + s.size();
  } else {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
  }
}

// The options, or an error text.
std::variant<Options, std::string> parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Takes the next argument and moves i onto it, so the loop's own step then passes over it. The
    // text is taken as it stands, even when it looks like another option.
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    if (a == "-h" || a == "--help") {
      // Parsing goes on after the help option, so a bad argument later in the line still gives an
      // error instead of the help.
      o.help = true;
    } else if (a == "--check-ends") {
      o.checkEnds = true;
    } else if (a == "--duels" || a == "--jobs") {
      auto v = value();
      int n = 0;
      // The lower limit of 1 for the duels also keeps the division by r.duels in table from
      // dividing by zero.
      if (!v || !number(*v, n) || n < 1 || n > 1000000) return std::string(a) + " needs a whole number from 1 to 1000000";
      (a == "--duels" ? o.duels : o.jobs) = n;
    } else if (a == "--seed") {
      auto v = value();
      if (!v || !number(*v, o.seed)) return std::string("--seed needs a whole number, 0 or more");
    } else if (a == "--spread") {
      auto v = value();
      if (!v || !number(*v, o.spread) || o.spread < 0 || o.spread > 10) return std::string("--spread needs seconds from 0 to 10");
    } else if (a == "--delays") {
      auto v = value();
      if (!v) return std::string("--delays needs a list of seconds");
      // The given list replaces the default delays instead of adding to them.
      o.delays.clear();
      std::string_view rest = *v;
      while (true) {
        auto comma = rest.find(',');
        double d = 0;
        // Without a comma, find gives npos and substr takes all that is left. "0.2,0.5" is read as
        // "0.2", then "0.5". An empty piece fails in number, so a trailing comma is an error, and
        // a list that is accepted has at least one delay, which table relies on when it divides by
        // the list's size.
        if (!number(rest.substr(0, comma), d) || d < 0 || d > 10)
          return "--delays: \"" + std::string(rest.substr(0, comma)) + "\" is not seconds from 0 to 10";
        o.delays.push_back(d);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
      }
    } else if (a == "--assets") {
      auto v = value();
      if (!v) return std::string("--assets needs a folder");
      o.assets = std::string(*v);
    } else {
      return "unknown option \"" + std::string(a) + "\"";
    }
  }
  return o;
}

// A handicap combination: bit 0 peach (half life), bit 1 coffee (slow), bit 2 matcha (steady).
std::string comboName(int combo) {
  // The order of the names follows the bits: combo 5 has bits 0 and 2 and gives "peach+matcha".
  const char* names[] = {"peach", "coffee", "matcha"};
  std::string out;
  for (int b = 0; b < 3; ++b)
    if (combo & (1 << b)) out += (out.empty() ? "" : "+") + std::string(names[b]);
  return out.empty() ? "none" : out;
}

// Coffee and matcha replace each other in stage 15: the two together never reach the duel.
bool reachable(int combo) { return (combo & 6) != 6; }

// Gives each cell of a table its own seed: the combination moves it by thousands and the delay's
// index by ones, so combo 3 with delay index 4 adds 3004. Two cells of one table cannot share a
// seed while there are at most 1000 delays. The multiplication wraps around, which is well defined
// for unsigned numbers.
std::uint64_t cellSeed(std::uint64_t seed, int combo, std::size_t delay) {
  return seed * 0x100000001b3ULL + static_cast<std::uint64_t>(combo) * 1000 + delay;
}

// A lost end sets the status to 1 but the other end is still played; a duel that could not be
// played stops the check at once.
int checkEnds(const Options& o) {
  struct End {
    const char* what;
    std::optional<double> delay;
    bool win;
  };
  // A delay of 0.0 and no delay are opposites here: the first has the bot press as soon as an
  // attack starts, the second leaves the bot out.
  const End ends[] = {{"answering at once, default settings", 0.0, true}, {"never guarding", std::nullopt, false}};
  int status = 0;
  for (const End& e : ends) {
    escape::DuelBatch b;
    // The handicaps and the spread keep the defaults of DuelBatch, so the --spread and --delays
    // options have no effect on this check.
    b.delay = e.delay;
    b.duels = o.duels;
    b.seed = o.seed;
    escape::DuelTally t = escape::playDuels(b, o.assets);
    if (!t.error.empty()) {
      std::cerr << "escape-duel: " << e.what << ": " << t.error << "\n";
      return 1;
    }
    int expected = e.win ? t.duels : 0;
    std::cout << e.what << ": won " << t.wins << " of " << t.duels << (t.wins == expected ? "" : "  FAILED") << "\n";
    if (t.wins != expected) status = 1;
  }
  return status;
}

// Plays all the cells first, on one or more threads, and prints only when every one has succeeded,
// so an error leaves no half table on standard output.
int table(const Options& o) {
  const int combos = 8;
  const std::size_t cells = combos * o.delays.size();
  std::vector<escape::DuelTally> results(cells);
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // The shared counter gives each cell to one thread, which alone writes results[c]. Cells run
    // through the delays first: with nine delays, cell 31 is combo 3 (31 / 9) and delay index 4
    // (31 % 9).
    for (std::size_t c; (c = next++) < cells;) {
      escape::DuelBatch b;
      int combo = static_cast<int>(c / o.delays.size());
      std::size_t d = c % o.delays.size();
      b.half = combo & 1;
      b.slow = combo & 2;
      b.steady = combo & 4;
      b.delay = o.delays[d];
      b.spread = o.spread;
      b.duels = o.duels;
      // The seed depends on the cell and not on the thread that plays it, so the number of jobs
      // does not change the table.
      b.seed = cellSeed(o.seed, combo, d);
      results[c] = escape::playDuels(b, o.assets);
    }
  };
  std::vector<std::thread> threads;
  // Counts from 1 because the calling thread works too, in the call below: one job starts no
  // thread. Threads beyond the number of cells find the counter used up and end.
  for (int j = 1; j < o.jobs; ++j) threads.emplace_back(work);
  work();
  for (auto& t : threads) t.join();
  // The error shown is the first in cell order, whichever cell failed first in time.
  for (const auto& r : results)
    if (!r.error.empty()) {
      std::cerr << "escape-duel: " << r.error << "\n";
      return 1;
    }

  std::ostringstream out;
  char buf[64];
  out << "Hero's win rate (%), " << o.duels << " duels a cell, seed " << o.seed << ", per-press spread "
      << o.spread << " s.\nColumns: seconds from an attack's start to the guard press.\n\n";
  // The rows form a Markdown table; the dashes with a colon align the number columns to the right.
  out << "| drinks given |";
  for (double d : o.delays) {
    std::snprintf(buf, sizeof buf, " %.2f s |", d);
    out << buf;
  }
  out << "\n|---|";
  for (std::size_t d = 0; d < o.delays.size(); ++d) out << "---:|";
  out << "\n";
  for (int combo = 0; combo < combos; ++combo) {
    out << "| " << comboName(combo) << (reachable(combo) ? "" : " *") << " |";
    for (std::size_t d = 0; d < o.delays.size(); ++d) {
      // The same layout as in work: combo times the number of delays, plus the delay's index.
      const auto& r = results[combo * o.delays.size() + d];
      // Rounded to a whole percent: 1 win in 3 duels prints 33.
      std::snprintf(buf, sizeof buf, " %.0f |", 100.0 * r.wins / r.duels);
      out << buf;
    }
    out << "\n";
  }
  out << "\n* not reachable in stage 15: the coffee and the matcha replace each other.\n";
  std::cout << out.str();
  return 0;
}

}  // namespace

// Exit status 2 stands for a bad command line, 1 for a failed end check or a duel that could not
// be played.
int main(int argc, char** argv) {
  auto parsed = parse(argc, argv);
  if (auto* e = std::get_if<std::string>(&parsed)) {
    std::cerr << "escape-duel: " << *e << "\n(escape-duel --help shows the usage)\n";
    return 2;
  }
  const Options& o = std::get<Options>(parsed);
  if (o.help) {
    std::cout << kHelp;
    return 0;
  }
  try {
    return o.checkEnds ? checkEnds(o) : table(o);
  } catch (const std::exception& e) {
    std::cerr << "escape-duel: " << e.what() << "\n";
    return 1;
  }
}
