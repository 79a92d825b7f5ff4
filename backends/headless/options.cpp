/*
 * Turns the command line into an Options value or one error message. A first pass looks only for
 * help; a second takes options and the script operand in any order, finds each option in a table
 * and hands its value to apply, which checks and stores it. Rules that involve several options are
 * checked after the loop, when all of them are known. Failures travel as OptionError from any
 * depth and become plain text in parseOptions.
 */
#include "headless/options.h"

#include <charconv>
#include <string_view>
#include <utility>

namespace escape {
namespace {

// Thrown inside this file only; parseOptions returns its text.
struct OptionError {
  std::string what;
};

std::string quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (!isDigit(c)) return false;
  return true;
}

// The digit check comes first because from_chars would take a minus sign for a signed type. A
// number too large for T, such as 99999999999 for a 32-bit int, comes back as an error code and so
// as false.
template <typename T>
bool toNumber(std::string_view s, T& v) {
  if (!allDigits(s)) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size();
}

bool isHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '-' || c == '.' || c == '_';
}

// HOST:PORT with a name or IPv4 host, or [IPv6]:PORT.
void checkHostPort(std::string_view option, std::string_view v) {
  const std::string usage =
      std::string(option) + ": expected HOST:PORT (e.g. 127.0.0.1:8642), got " + quote(v);
  // Splits at the last colon, because an IPv6 host has colons of its own: [::1]:8642 gives host
  // [::1] and port 8642. An IPv6 address without brackets fails below, as a colon is no host
  // character.
  const std::size_t colon = v.rfind(':');
  if (colon == std::string_view::npos) throw OptionError{usage};
  const std::string_view host = v.substr(0, colon);
  const std::string_view port = v.substr(colon + 1);
  if (host.empty()) throw OptionError{usage};
  if (host.front() == '[') {
    // Three characters are the least that leaves something between the brackets, so [] is refused.
    // Only the characters inside are checked, not whether they form a valid address.
    if (host.size() < 3 || host.back() != ']') throw OptionError{usage};
    for (const char c : host.substr(1, host.size() - 2)) {
      const bool hex = isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      if (!hex && c != ':' && c != '.') throw OptionError{usage};
    }
  } else {
    for (const char c : host)
      if (!isHostChar(c)) throw OptionError{usage};
  }
  unsigned number = 0;
  // Text that is not a number, or one too large for unsigned, gets the same message as 0 or 65536.
  if (!toNumber(port, number) || number < 1 || number > 65535)
    throw OptionError{std::string(option) + ": port must be 1 to 65535, got " + quote(port)};
}

void readScreen(std::string_view option, std::string_view v, Options& o) {
  const std::size_t x = v.find('x');
  int w = 0, h = 0;
  // The split is at the first x, so 720x12x80 fails because 12x80 is not all digits.
  if (x == std::string_view::npos || !toNumber(v.substr(0, x), w) || !toNumber(v.substr(x + 1), h))
    throw OptionError{std::string(option) + ": expected WxH in pixels (e.g. 720x1280), got " + quote(v)};
  if (w < 1 || h < 1 || w > kMaxScreenSide || h > kMaxScreenSide)
    throw OptionError{std::string(option) + ": each side must be 1 to " + std::to_string(kMaxScreenSide) +
                      " pixels, got " + quote(v)};
  // Stored only after both sides have passed, so a refused size never leaves half of itself in the
  // options.
  o.screenWidth = w;
  o.screenHeight = h;
}

// Options that take a value, with the name of the value for messages.
struct ValueOption {
  std::string_view name;
  std::string_view value;
};

// Each name here needs its branch in apply; a name without one would be accepted along with its
// value and then have no effect.
constexpr ValueOption kValueOptions[] = {
    {"--data-host", "HOST:PORT"}, {"--save", "FILE"},  {"--seed", "N"},     {"--transcript", "FILE"},
    {"--shots", "DIR"},           {"--screen", "WxH"}, {"--assets", "DIR"},  {"--record", "FILE"},
    {"--replay", "FILE"},
};

void apply(std::string_view name, std::string_view valueName, std::string_view v, Options& o) {
  // Reached by --save= as well as by an empty separate argument. An option given twice keeps its
  // last value, since each call overwrites the field.
  if (v.empty()) throw OptionError{std::string(name) + ": " + std::string(valueName) + " must not be empty"};
  if (name == "--data-host") {
    checkHostPort(name, v);
    o.dataHost = v;
  } else if (name == "--save") {
    o.savePath = v;
  } else if (name == "--seed") {
    if (!toNumber(v, o.seed))
      throw OptionError{"--seed: expected an unsigned integer N (0 to 18446744073709551615), got " +
                        quote(v)};
  } else if (name == "--transcript") {
    o.transcriptPath = v;
  } else if (name == "--shots") {
    o.shotsDir = v;
    // Remembers that the folder was asked for, even if it equals the default; a replay takes
    // screenshots only then.
    o.shotsGiven = true;
  } else if (name == "--screen") {
    readScreen(name, v, o);
  } else if (name == "--assets") {
    o.assetsDir = v;
  } else if (name == "--record") {
    o.recordPath = v;
  } else if (name == "--replay") {
    o.replayPath = v;
  }
}

Options parse(int argc, const char* const* argv, Options o) {
  // Help is looked for before anything is checked, so --seed abc --help prints the help instead of
  // an error. The search stops at --, after which -h would be an operand.
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--") break;
    if (a == "--help" || a == "-h") {
      o.help = true;
      return o;
    }
  }
  bool script = false;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
      continue;
    }
    // The length test makes a lone - an operand, meaning standard input. An empty argument also
    // lands here and is refused at the end as an empty SCRIPT.
    if (optionsEnded || a.size() < 2 || a.front() != '-') {
      if (script) throw OptionError{"unexpected operand " + quote(a) + ": only one SCRIPT is run"};
      script = true;
      o.scriptPath = a;
      continue;
    }
    // --seed=7 splits into --seed and 7 at the first equals sign, so a value may contain more of
    // them. Without one, eq is npos and substr yields the whole argument as the name.
    const std::size_t eq = a.starts_with("--") ? a.find('=') : std::string_view::npos;
    const std::string_view name = a.substr(0, eq);
    const ValueOption* option = nullptr;
    for (const ValueOption& candidate : kValueOptions)
      if (candidate.name == name) option = &candidate;
    if (!option) throw OptionError{"unknown option " + quote(name) + " (--help lists them)"};
    std::string_view value;
    if (eq != std::string_view::npos) {
      value = a.substr(eq + 1);
    } else {
      if (i + 1 >= argc) throw OptionError{std::string(name) + ": missing " + std::string(option->value)};
      value = argv[++i];
      // In --save --seed 7 the file name was most likely forgotten, so this is an error and not a
      // file called --seed. A value that really starts with two dashes can be given after an
      // equals sign, and a single - still passes.
      if (value.starts_with("--"))
        throw OptionError{std::string(name) + ": missing " + std::string(option->value) +
                          " (got the option " + quote(value) + ")"};
    }
    apply(name, option->value, value, o);
  }
  // Checked after the loop so that the order of the arguments does not matter. A replay returns
  // here, before the demand for a SCRIPT.
  if (!o.replayPath.empty()) {
    if (script) throw OptionError{"--replay takes no SCRIPT (the recording says what the player did)"};
    if (!o.recordPath.empty()) throw OptionError{"--record and --replay: a replay is not recorded again"};
    return o;
  }
  if (!script) throw OptionError{"missing SCRIPT (a script file, or - for standard input)"};
  if (o.scriptPath.empty()) throw OptionError{"SCRIPT must not be empty"};
  return o;
}

}  // namespace

// Only OptionError becomes a message; other exceptions, such as running out of memory, pass
// through to the caller. Fields that no argument sets keep the values of defaults.
std::variant<Options, std::string> parseOptions(int argc, const char* const* argv, Options defaults) {
  try {
    return parse(argc, argv, std::move(defaults));
  } catch (const OptionError& e) {
    return e.what;
  }
}

}  // namespace escape
