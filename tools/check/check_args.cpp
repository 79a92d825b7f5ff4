/*
 * Turns the command line into a CheckArgs, or into an error text for the first option it cannot
 * take, and holds the help text for the same options. The loop matches one option at a time; an
 * option with a value pulls in the next argument and moves the loop on, and numbers go through a
 * strict converter before they are stored. No file is opened here, so paths are passed on
 * unchecked.
 */
#include "check_args.h"

#include <charconv>
#include <cmath>

namespace escape {

namespace {

// Succeeds only when from_chars consumes the whole text: "12" passes, while "12x", " 12", "+12"
// and a value too large for T fail. With an unsigned T a minus sign fails too, so "-1" cannot wrap
// round to a huge count.
template <class T> bool number(const std::string& s, T& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

// The defaults arrive as a copy that is changed in place, so an option given twice keeps its last
// value, except --stage, which appends.
std::variant<CheckArgs, std::string> parseCheckArgs(const std::vector<std::string>& args, CheckArgs a) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& o = args[i];
    // Stepping i here keeps the loop from reading the value again as an option. The next argument
    // is taken whatever it looks like, so "--stage --json" fails with got "--json"; after the last
    // argument out stays as it was.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (o == "--help" || o == "-h") {
      // Parsing goes on, so a bad option after --help still gives an error.
      a.help = true;
    } else if (o == "--json") {
      a.json = true;
    } else if (o == "--stage") {
      int n = 0;
      if (!value(v) || !number(v, n) || n < 0) return "--stage needs a stage number, got \"" + v + "\"";
      a.stages.push_back(n);
    } else if (o == "--max-states") {
      std::size_t n = 0;
      if (!value(v) || !number(v, n) || n == 0) return "--max-states needs a positive number, got \"" + v + "\"";
      a.limits.maxStates = n;
    } else if (o == "--max-seconds") {
      double s = 0;
      // from_chars also reads "inf" and "nan" into a double: isfinite stops the first, and !(s >
      // 0) holds for nan, where s <= 0 would not.
      if (!value(v) || !number(v, s) || !(s > 0) || !std::isfinite(s))
        return "--max-seconds needs a positive number of seconds, got \"" + v + "\"";
      a.limits.maxSeconds = s;
    } else if (o == "--list") {
      std::size_t n = 0;
      if (!value(v) || !number(v, n)) return "--list needs a number (0: list all), got \"" + v + "\"";
      a.listLimit = n;
    } else if (o == "--jobs") {
      std::size_t n = 0;
      // Zero is refused although it is the field's default: one thread per core is had by leaving
      // the option out.
      if (!value(v) || !number(v, n) || n == 0) return "--jobs needs a positive number, got \"" + v + "\"";
      a.jobs = n;
    } else if (o == "--expect") {
      if (!value(a.expectPath)) return "--expect needs the table of intended dead ends";
    } else if (o == "--targets") {
      a.targets = true;
    } else if (o == "--expect-targets") {
      if (!value(a.targetsExpect)) return "--expect-targets needs the table of intended tap-target faults";
      // Naming the table is enough to choose the audit, without --targets.
      a.targets = true;
    } else if (o == "--scripts") {
      if (!value(a.scriptsDir)) return "--scripts needs a folder";
    } else if (o == "--assets") {
      if (!value(a.assetsDir)) return "--assets needs the game's data folder";
    } else {
      // There are no positional arguments, so a stray word ends here too.
      return "unknown option \"" + o + "\"";
    }
  }
  return a;
}

// The defaults are typed into the text: a change to listLimit, for one, must be repeated here.
std::string checkHelpText() {
  return R"(escape-check [options]
Explores every settled state of each built stage through the real game (taps on the room's live
targets and drags of held items onto them, with time run forward after each until the room is
ready again) and reports per stage: the number of states; the shortest solution as escape-headless
script lines; every losing move (the state and the action that start the miss); every dead end
(a state not yet lost from which no sequence of actions reaches the clear); and every action that
never changes anything.

  --stage N         check stage N only (may be given again); default: every built stage
  --json            one JSON document {"stages": [...]} instead of text
  --max-states N    stop a stage's search after N states (default 400000)
  --max-seconds S   stop a stage's search after S seconds (default 60)
  --list N          list at most N losing moves and dead ends one by one (default 20; 0: all)
  --expect FILE     the table of intended dead ends (STAGE<tab>STATE<tab>REASON a line): a stage
                    without a solution, a dead end not in it or an entry no longer reached fails
  --scripts DIR     write each stage's solution as DIR/stageN_solution.script with its .store,
                    a playthrough from the stage select for escape-headless (tests/run_script.sh)
  --assets DIR      the game's data folder (default: the build's)
  --jobs N          act on N threads at once: the stages side by side, and each stage's states
                    and combinations of parts among them (default: one per core); the report
                    is the same for any N
  --targets         instead: the tap-target audit. For every page of each stage in each of its
                    states (and, without --stage, every screen and overlay): each live tap
                    target's rectangle in px and in dp (1 dp = 2 px at 720 x 1280), the picture
                    it stands for and the share of it the target covers, and the targets that
                    overlap. A target under 48 dp on its short side, covering under 80 % of its
                    picture or overlapping another is a fault
  --expect-targets FILE  the audit, with the table of intended tap-target faults
                    (WHERE<tab>TARGET<tab>RULE<tab>REASON a line): any other fault, or a line no
                    fault needs any more, fails

Exit status: 0 when every stage was searched completely, has a solution that plays as a script,
and (with --expect) has only the dead ends the table lists; with --targets, when no fault is
found beyond those the table lists; 1 otherwise; 2 for a bad option.
)";
}

}  // namespace escape
