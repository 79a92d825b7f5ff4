/*
 * Turns argv into a DesktopOptions or a one-line error text, and holds the help text. The
 * arguments are gone over twice: first for a help flag alone, then from left to right, storing
 * each value over the caller's defaults once it has passed its check. The first error ends the
 * parse, and what was set up to then is dropped. Rules between options are checked after the
 * second pass. Nothing is opened or printed here, so a path that does not exist still parses.
 */
#include "sdl/desktop_options.h"

#include <charconv>
#include <string_view>

namespace escape {

namespace {

std::string quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// HOST:PORT with a name or IPv4 host, or [IPv6]:PORT; an error text, or empty.
std::string checkHostPort(std::string_view v) {
  const std::string usage = "--data-host: expected HOST:PORT (e.g. 127.0.0.1:8642), got " + quote(v);
  // The last colon splits host from port, so in [::1]:8642 the colons of the address stay in the
  // host.
  const std::size_t colon = v.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return usage;
  const std::string_view host = v.substr(0, colon), port = v.substr(colon + 1);
  if (host.front() == '[') {
    // The shortest bracketed host is one character between brackets; "[]" is refused.
    if (host.size() < 3 || host.back() != ']') return usage;
    for (char c : host.substr(1, host.size() - 2))
      if (!isDigit(c) && !((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) && c != ':' && c != '.') return usage;
  } else {
    // A colon is not accepted here, so an IPv6 address without brackets is refused: "::1:8642"
    // splits into the host "::1" and fails at its first character.
    for (char c : host)
      if (!isDigit(c) && !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && c != '-' && c != '.' && c != '_')
        return usage;
  }
  unsigned n = 0;
  auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), n);
  // from_chars stops at the first character that is no digit, so end must have reached the end of
  // the text: "80a" reads 80 and is still refused. A number too big for n sets ec; 0 and 65536
  // fail the range test.
  if (port.empty() || ec != std::errc() || end != port.data() + port.size() || n < 1 || n > 65535)
    return "--data-host: port must be 1 to 65535, got " + quote(port);
  return {};
}

}  // namespace

std::variant<DesktopOptions, std::string> parseDesktopOptions(int argc, const char* const* argv,
                                                              DesktopOptions o) {
  // Help wins over errors anywhere on the line, so it has its own pass. The pass does not tell
  // options from values: "--save -h" asks for help too. The other options come back as the
  // defaults had them.
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
      return o;
    }
  }
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--verbose") {
      o.verbose = true;
      continue;
    }
    std::string_view name = a, value;
    bool inlineValue = false;
    // Only an argument starting with "--" is split, and at its first '=', so --save=a=b gives the
    // value "a=b".
    if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string_view::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      inlineValue = true;
    }
    // The name is checked before a value is taken, so a misspelt option at the end of the line is
    // called unknown, not short of a value. --verbose=1 also ends here, because --verbose takes no
    // value.
    if (name != "--data-host" && name != "--assets" && name != "--save" && name != "--script" && name != "--shots" &&
        name != "--seed" && name != "--record" && name != "--replay") {
      if (a.rfind("-", 0) == 0) return "unknown option " + quote(a);
      return "unexpected argument " + quote(a) + " (escape takes options only)";
    }
    if (!inlineValue) {
      if (i + 1 >= argc) return std::string(name) + ": missing its value";
      // The next argument is the value whatever it looks like, even with a leading dash; the
      // increment keeps the loop from reading it again as an option.
      value = argv[++i];
    }
    // Catches both --save= and --save "". The seed branch relies on it when it looks at
    // value.front().
    if (value.empty()) return std::string(name) + ": the value must not be empty";
    if (name == "--data-host") {
      if (std::string e = checkHostPort(value); !e.empty()) return e;
      o.dataHost = value;
    } else if (name == "--assets") {
      o.assetsDir = value;
    } else if (name == "--script") {
      o.scriptPath = value;
    } else if (name == "--shots") {
      o.shotsDir = value;
    } else if (name == "--seed") {
      std::uint64_t seed = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
      // The whole value must be one number that fits 64 bits: "12x" stops short of the end, and
      // 18446744073709551616 sets ec.
      if (ec != std::errc() || end != value.data() + value.size() || !isDigit(value.front()))
        return "--seed: expected an unsigned integer N (0 to 18446744073709551615), got " + quote(value);
      o.seed = seed;
    } else if (name == "--record") {
      o.recordPath = value;
    } else if (name == "--replay") {
      o.replayPath = value;
    } else {
      // Only --save is left of the names let through above. A name added to that list needs its
      // own branch, or its value lands in savePath.
      o.savePath = value;
    }
  }
  // Tested after the loop, so the order of the options does not matter. Paths that came in with
  // the defaults count as well.
  if (!o.replayPath.empty() && (!o.scriptPath.empty() || !o.recordPath.empty()))
    return "--replay plays a recording alone (not with --script or --record)";
  return o;
}

// The defaults named in this text are plain words, not read from DesktopOptions: a change to
// shotsDir there, for example, has to be made here too.
std::string desktopHelpText() {
  return "usage: escape [options]\n"
         "\n"
         "The escape-puzzle game in a window. Play with the mouse (or a touch screen): press, drag\n"
         "and release as with one finger on a phone. Closing the window quits; minimising it pauses.\n"
         "\n"
         "options:\n"
         "  --data-host HOST:PORT  the data endpoint (the game downloads its data document there)\n"
         "  --assets DIR           the game's authored data (scene.json, Prefabs/, pictures, sounds)\n"
         "  --save FILE            the progress store (SQLite); default:\n"
         "                         $XDG_DATA_HOME/escape/progress.sqlite (~/.local/share/escape/...)\n"
         "  --script FILE          play FILE (escape-headless's script language) in the window on\n"
         "                         simulated time and exit with its status (what it costs to play)\n"
         "  --shots DIR            folder for the script's `screenshot NAME` (default ./shots): NAME.png,\n"
         "                         the window's picture at its size, as escape-headless draws it\n"
         "  --verbose              print a line for every sound the game starts too\n"
         "  --seed N               seed of the random numbers (default: 1 with --script, as for\n"
         "                         escape-headless, so the run is the same; else the system's)\n"
         "  --record FILE          record the session to FILE as it is played (written as it goes,\n"
         "                         flushed every second); escape-headless --replay FILE replays it\n"
         "  --replay FILE          play a recording (of any target) in the window at its own pace,\n"
         "                         checking every checkpoint; exit 0 when all matched, 1 at the first\n"
         "                         difference (\"frame N: ...\"), 2 when the file cannot be read\n"
         "  --help, -h             this help\n";
}

}  // namespace escape
