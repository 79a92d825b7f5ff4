/*
 * Turns script text into a list of Command values, or stops at the first line that breaks a rule.
 * parseScript cuts the text into lines, splitWords resolves quotes, escapes and comments into
 * words, and parseLine finds the command in kSpellings and reads its operands in order through an
 * Operands object. A rule broken in any of these steps is thrown as a LineError, which parseScript
 * catches and returns as a ScriptError with the line number. Operands are checked for form and
 * range only; nothing is looked up in a World.
 */
#include "headless/script.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <utility>

namespace escape {
namespace {

using Op = Command::Op;

// How each command is written. Two-word commands ("expect state") are looked up by both words.
struct Spelling {
  // Points at a string literal, so commandName can hand the view out without any lifetime limit.
  std::string_view name;
  Op op;
};

// Serves both directions: lookUp goes from name to op, commandName from op to name. An Op without
// a row cannot be written in a script, and its name reads "?". A two-word row must hold exactly
// one space, because lookUp joins the two words that way.
constexpr Spelling kSpellings[] = {
    {"tap", Op::Tap},
    {"press", Op::Press},
    {"move", Op::Move},
    {"release", Op::Release},
    {"press-at", Op::PressAt},
    {"move-at", Op::MoveAt},
    {"release-at", Op::ReleaseAt},
    {"drag", Op::Drag},
    {"reach", Op::Reach},
    {"wait", Op::Wait},
    {"wait-until state", Op::WaitUntilState},
    {"wait-until shown", Op::WaitUntilShown},
    {"wait-until hidden", Op::WaitUntilHidden},
    {"expect state", Op::ExpectState},
    {"expect shown", Op::ExpectShown},
    {"expect hidden", Op::ExpectHidden},
    {"expect text", Op::ExpectText},
    {"expect log", Op::ExpectLog},
    {"expect save", Op::ExpectSave},
    {"expect item", Op::ExpectItem},
    {"suspend", Op::Suspend},
    {"resume", Op::Resume},
    {"interstitial-close", Op::InterstitialClose},
    {"screenshot", Op::Screenshot},
    {"duel-guard", Op::DuelGuard},
};

// These two lists appear only in error messages and nothing ties them to kSpellings, so a new
// check or condition must be added by hand in both places.
constexpr std::string_view kExpectChecks = "state, shown, hidden, text, log, save, item";
constexpr std::string_view kWaitConditions = "state, shown, hidden";
constexpr double kWaitUntilDefaultSeconds = 30;
// Longest wait a script may ask for: a day of simulated time keeps frame counts far from overflow.
constexpr double kMaxSeconds = 86400;
// An exclusive bound: the highest slot `expect item` accepts is kSlotCount - 1.
constexpr int kSlotCount = kTargetSlots;
// File names are at most 255 bytes and the runner adds ".png".
constexpr std::size_t kMaxShotName = 251;

// Thrown inside this file only; parseScript turns it into a ScriptError for the current line.
struct LineError {
  // The reason without the "line N: " prefix, which parseScript adds because the code below it
  // does not know the line number.
  std::string what;
};

// One word of a line after quoting and escapes are resolved.
struct Word {
  std::string text;
  // Must survive the removal of the quotes, since later rules depend on it: numbers and the word
  // off have to be bare, TEXT has to be quoted, and parseTarget is told which it was.
  bool quoted = false;
};

// Adds the outer quotes only. A quote or line feed inside s is left as it is, so the result suits
// messages but cannot always be read back as a script word.
std::string quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  out += s;
  out += '"';
  return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Splits one line (no line feed) into words. Sets source to the text before the comment, trimmed.
std::vector<Word> splitWords(std::string_view line, std::string& source) {
  std::vector<Word> words;
  std::size_t i = 0;
  // Byte offsets of the first word's start and the last word's end; npos means no word yet. For `
  // tap door  # go` they become 2 and 10, which makes source `tap door`.
  std::size_t first = std::string_view::npos, last = 0;
  const std::size_t n = line.size();
  while (true) {
    while (i < n && isBlank(line[i])) ++i;
    // Reached only between words, but a # glued to a word also ends up here, because both branches
    // below stop in front of it: `tap door#1` gives the words tap and door.
    if (i == n || line[i] == '#') break;
    if (first == std::string_view::npos) first = i;
    Word w;
    if (line[i] == '"') {
      // Kept for the message about a missing closing quote; by then i has run to the end of the
      // line.
      const std::size_t open = i++;
      w.quoted = true;
      bool closed = false;
      while (i < n) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c != '\\') {
          w.text += c;
          continue;
        }
        // A backslash as the last byte has nothing to escape. Leaving the loop with closed still
        // false reports it as an unterminated quote.
        if (i == n) break;
        const char e = line[i++];
        switch (e) {
          case '"':
            w.text += '"';
            break;
          case '\\':
            w.text += '\\';
            break;
          case 'n':
            w.text += '\n';
            break;
          case 't':
            w.text += '\t';
            break;
          default:
            // Here i is two past the backslash, so i - 1 is the backslash's 1-based column: at
            // index 4, i is 6 and the message says column 5.
            throw LineError{"unknown escape \"\\" + std::string(1, e) + "\" at column " +
                            std::to_string(i - 1) + R"( (escapes are \" \\ \n \t))"};
        }
      }
      if (!closed)
        throw LineError{"unterminated quote: the \" at column " + std::to_string(open + 1) +
                        " is never closed"};
      // i is one past the closing quote, which is the same number as that quote's 1-based column.
      // Without this test `"a"b` would silently become two words.
      if (i < n && !isBlank(line[i]) && line[i] != '#')
        throw LineError{"expected a blank after the closing quote at column " + std::to_string(i)};
    } else {
      const std::size_t start = i;
      while (i < n && !isBlank(line[i]) && line[i] != '#') {
        // A quote at the start of a word took the other branch, so this one sits inside the word,
        // as in `do"or`. The message shows the word up to and including it.
        if (line[i] == '"')
          throw LineError{"stray quote in " + quote(line.substr(start, i + 1 - start)) + " at column " +
                          std::to_string(i + 1) + " (quote the whole word)"};
        ++i;
      }
      w.text = std::string(line.substr(start, i - start));
    }
    last = i;
    words.push_back(std::move(w));
  }
  source = first == std::string_view::npos ? std::string() : std::string(line.substr(first, last - first));
  return words;
}

// Reads the operands of one command in order; every error names the command and the operand.
class Operands {
 public:
  // Holds a view and a reference, so the command name and the words must outlive this object.
  // first is 1 after a one-word command and 2 after a two-word one.
  Operands(std::string_view command, const std::vector<Word>& words, std::size_t first)
      : command_(command), words_(words), next_(first) {}

  bool more() const { return next_ < words_.size(); }

  // The bare word off (nullopt), else SECONDS.
  std::optional<double> secondsOrOff() {
    if (!more()) fail("missing SECONDS or off");
    // Looks at the word without moving next_, because seconds() below has to take the same word.
    const Word& w = words_[next_];
    if (!w.quoted && w.text == "off") {
      ++next_;
      return std::nullopt;
    }
    bool point = false;
    // Tests the form early only so that the message offers both choices. A quoted word skips this
    // and is refused by number() inside seconds().
    if (!w.quoted && !isDecimal(w.text, point)) badNumber("SECONDS or off", w.text);
    return seconds("SECONDS");
  }

  // Fails when operands are left over.
  void end() const {
    if (more()) fail("unexpected operand " + quote(words_[next_].text));
  }

  Target target(std::string_view what) {
    const Word& w = take(what);
    Target t;
    if (w.text.empty()) fail(std::string(what) + " must not be empty");
    if (std::string error = parseTarget(w.text, w.quoted, t); !error.empty()) fail(error);
    return t;
  }

  // A screen coordinate in pixels.
  float pixel(std::string_view what) {
    const std::string& s = number(what);
    bool point = false;
    float v = 0;
    if (!isDecimal(s, point) || !toFloat(s, v)) badNumber(what, s);
    return v;
  }

  double seconds(std::string_view what) {
    const std::string& s = number(what);
    bool point = false;
    double v = 0;
    if (!isDecimal(s, point) || !toDouble(s, v)) badNumber(what, s);
    // isDecimal lets a minus sign through, so a negative time gets this message rather than the
    // one for a malformed number.
    if (v < 0) fail(std::string(what) + " must not be negative, got " + quote(s));
    if (v > kMaxSeconds) fail(std::string(what) + " must be at most 86400 (a day), got " + quote(s));
    return v;
  }

  int integer(std::string_view what, int min, int max) {
    const std::string& s = number(what);
    // Separates form from range so that each gets its own message: `4x` is not an integer, while
    // 99999999999 has the right form but makes toInt fail and is answered with the allowed range.
    const std::string_view digits = s.starts_with('-') ? std::string_view(s).substr(1) : s;
    int v = 0;
    if (digits.empty() || !allDigits(digits)) badNumber(what, s, "an integer ");
    if (!toInt(s, v) || v < min || v > max)
      fail(std::string(what) + " must be " + range(min, max) + ", got " + quote(s));
    return v;
  }

  // Text compared with the game's: must be written in quotes, may be empty.
  std::string text(std::string_view what) {
    const Word& w = take(what);
    if (!w.quoted) fail(std::string(what) + " must be in quotes, got " + quote(w.text));
    return w.text;
  }

  std::string key(std::string_view what) {
    const Word& w = take(what);
    if (w.text.empty()) fail(std::string(what) + " must not be empty");
    return w.text;
  }

  std::string path(std::string_view what) {
    const Word& w = take(what);
    const std::string_view s = w.text;
    if (s.empty()) fail(std::string(what) + " must not be empty");
    if (s.front() == '/')
      fail(std::string(what) + " starts at the scene root; write it without a leading /, got " + quote(s));
    // Walks the elements between slashes: `@stage/door` is cut at offsets 0 and 7. Both `a//b` and
    // `a/` yield an empty element and fail; for the latter, start equals the length, which substr
    // still allows.
    std::size_t start = 0;
    for (bool firstElement = true;; firstElement = false) {
      const std::size_t slash = s.find('/', start);
      const std::string_view element =
          s.substr(start, slash == std::string_view::npos ? s.npos : slash - start);
      if (element.empty()) fail(std::string(what) + " has an empty element, got " + quote(s));
      if (element.front() == '@') {
        if (!firstElement)
          fail(std::string(what) + ": only its first element may start with @, got " + quote(s));
        if (element.size() == 1) fail(std::string(what) + ": \"@\" names no field, got " + quote(s));
      }
      if (slash == std::string_view::npos) break;
      start = slash + 1;
    }
    return w.text;
  }

  // A plain file name: letters, digits, '-', '_', '.'; no "..", not starting with '.'.
  std::string fileName(std::string_view what) {
    const Word& w = take(what);
    const std::string_view s = w.text;
    if (s.empty()) fail(std::string(what) + " must not be empty");
    for (const char c : s) {
      const bool ok =
          (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '-' || c == '_' || c == '.';
      if (!ok)
        fail(std::string(what) + " must be a plain file name (letters, digits, - _ .), got " + quote(s));
    }
    // Slashes were already refused above, so with these two rules the name cannot hold a folder
    // step.
    if (s.front() == '.' || s.find("..") != std::string_view::npos)
      fail(std::string(what) + " must not start with a point or hold \"..\", got " + quote(s));
    if (s.size() > kMaxShotName)
      fail(std::string(what) + " is longer than " + std::to_string(kMaxShotName) + " bytes");
    return w.text;
  }

  // `expect save` VALUE: a float when written with a point, else an int.
  SaveValue saveValue(std::string_view what) {
    const std::string& s = number(what);
    bool point = false;
    if (!isDecimal(s, point)) badNumber(what, s, "an int or a float ");
    // The point alone picks the type: `5` gives an int, `5.0` and `5.` give a float. The two never
    // compare equal as SaveValue, because a variant compares which alternative it holds first.
    if (point) {
      float f = 0;
      if (!toFloat(s, f)) fail(std::string(what) + " is out of the range of a float, got " + quote(s));
      return f;
    }
    int i = 0;
    if (!toInt(s, i)) fail(std::string(what) + " is out of the range of an int, got " + quote(s));
    return i;
  }

 private:
  // Callers count on this never returning; take, for one, indexes words_ right after its check.
  [[noreturn]] void fail(const std::string& why) const {
    throw LineError{std::string(command_) + ": " + why};
  }

  [[noreturn]] void badNumber(std::string_view what, std::string_view got, std::string_view kind = "") const {
    fail("expected " + std::string(kind) + std::string(what) + ", got " + quote(got));
  }

  // The reference points into the caller's vector, so it stays valid while later operands are
  // taken.
  const Word& take(std::string_view what) {
    if (!more()) fail("missing " + std::string(what));
    return words_[next_++];
  }

  // A number operand: must be a bare word.
  const std::string& number(std::string_view what) {
    const Word& w = take(what);
    if (w.quoted) fail(std::string(what) + " must be a bare number, not in quotes, got " + quote(w.text));
    return w.text;
  }

  // Wording for the range message: 0 and 4 give "0 to 4", -1 and INT_MAX give "at least -1".
  static std::string range(int min, int max) {
    if (min == INT_MIN && max == INT_MAX) return "within the range of an int";
    if (max == INT_MAX) return "at least " + std::to_string(min);
    return std::to_string(min) + " to " + std::to_string(max);
  }

  static bool allDigits(std::string_view s) {
    // An empty string passes, which is why integer() tests for one first: a lone `-` leaves no
    // digits.
    for (const char c : s)
      if (!isDigit(c)) return false;
    return true;
  }

  // [-]digits[.digits], [-]digits., [-].digits: at least one digit, at most one point, no exponent.
  static bool isDecimal(std::string_view s, bool& point) {
    // Checking the form before conversion keeps out words such as inf and nan, which from_chars
    // would accept. point is meaningful only when the result is true.
    if (s.starts_with('-')) s.remove_prefix(1);
    bool digit = false;
    point = false;
    for (const char c : s) {
      if (isDigit(c)) {
        digit = true;
      } else if (c == '.' && !point) {
        point = true;
      } else {
        return false;
      }
    }
    return digit;
  }

  static bool toInt(std::string_view s, int& v) {
    // from_chars stops at the first character it cannot use and still reports success, so end must
    // be compared too. It ignores the locale.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
  }

  template <typename F>
  static bool toFloating(std::string_view s, F& v) {
    // A number too large for F comes back as an error code, so it fails here instead of turning
    // into infinity.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(v);
  }
  static bool toFloat(std::string_view s, float& v) { return toFloating(s, v); }
  static bool toDouble(std::string_view s, double& v) { return toFloating(s, v); }

  std::string_view command_;
  const std::vector<Word>& words_;
  std::size_t next_;
};

// Finds the command the words start with; returns it and the index of its first operand.
std::pair<Op, std::size_t> lookUp(const std::vector<Word>& words) {
  // Needs at least one word; parseScript skips blank and comment-only lines before it gets here.
  const std::string& first = words[0].text;
  if (words[0].quoted) throw LineError{"a command is a bare word, got " + quote(first) + " in quotes"};
  std::string name = first;
  std::size_t operands = 1;
  if (first == "expect" || first == "wait-until") {
    const bool expect = first == "expect";
    if (words.size() < 2) {
      throw LineError{expect ? "expect: missing what to expect (" + std::string(kExpectChecks) + ")"
                             : "wait-until: missing what to wait for (" + std::string(kWaitConditions) + ")"};
    }
    // `expect state 3` is looked up as "expect state", and its operands start at index 2.
    name += ' ';
    name += words[1].text;
    operands = 2;
    for (const Spelling& s : kSpellings)
      if (s.name == name) return {s.op, operands};
    throw LineError{expect ? "expect: unknown check " + quote(words[1].text) + " (" +
                                 std::string(kExpectChecks) + ")"
                           : "wait-until: unknown condition " + quote(words[1].text) + " (" +
                                 std::string(kWaitConditions) + ")"};
  }
  // A bare word holds no blank, so the two-word rows cannot match here.
  for (const Spelling& s : kSpellings)
    if (s.name == name) return {s.op, operands};
  throw LineError{"unknown command " + quote(first)};
}

Command parseLine(const std::vector<Word>& words) {
  const auto [op, first] = lookUp(words);
  Command c;
  c.op = op;
  // Uses the full spelling, so errors from a two-word command name both words, as in "wait-until
  // state: missing N".
  Operands in(commandName(op), words, first);
  switch (op) {
    case Op::Tap:
    case Op::Press:
    case Op::Move:
    case Op::Reach:
      c.target = in.target("TARGET");
      break;
    case Op::Release:
      if (in.more()) c.target = in.target("TARGET");
      break;
    case Op::PressAt:
    case Op::MoveAt:
    case Op::ReleaseAt:
      c.x = in.pixel("X");
      c.y = in.pixel("Y");
      break;
    case Op::Drag:
      c.target = in.target("FROM");
      c.to = in.target("TO");
      break;
    case Op::Wait:
      c.seconds = in.seconds("SECONDS");
      break;
    case Op::WaitUntilState:
      c.state = in.integer("N", INT_MIN, INT_MAX);
      // The time-out is the last operand, so one remaining word is enough to tell that it was
      // given.
      c.seconds = in.more() ? in.seconds("SECONDS") : kWaitUntilDefaultSeconds;
      break;
    case Op::WaitUntilShown:
    case Op::WaitUntilHidden:
      c.path = in.path("PATH");
      c.seconds = in.more() ? in.seconds("SECONDS") : kWaitUntilDefaultSeconds;
      break;
    case Op::ExpectState:
      c.state = in.integer("N", INT_MIN, INT_MAX);
      break;
    case Op::ExpectShown:
    case Op::ExpectHidden:
      c.path = in.path("PATH");
      break;
    case Op::ExpectText:
      c.path = in.path("PATH");
      c.text = in.text("TEXT");
      break;
    case Op::ExpectLog:
      c.text = in.text("TEXT");
      break;
    case Op::ExpectSave:
      c.key = in.key("KEY");
      c.value = in.saveValue("VALUE");
      break;
    case Op::ExpectItem:
      c.slot = in.integer("SLOT", 0, kSlotCount - 1);
      c.item = in.integer("N", -1, INT_MAX);
      break;
    case Op::Suspend:
    case Op::Resume:
    case Op::InterstitialClose:
      break;
    case Op::Screenshot:
      c.name = in.fileName("NAME");
      break;
    case Op::DuelGuard:
      // `duel-guard 0` and `duel-guard off` both leave seconds at 0; only c.off tells them apart.
      if (auto seconds = in.secondsOrOff()) c.seconds = *seconds;
      else c.off = true;
      break;
  }
  // Runs after the switch so that each command refuses surplus words, including those that take no
  // operands.
  in.end();
  return c;
}

}  // namespace

std::string_view commandName(Command::Op op) {
  for (const Spelling& s : kSpellings)
    if (s.op == op) return s.name;
  return "?";
}

std::variant<std::vector<Command>, ScriptError> parseScript(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // Left in place, the mark's bytes would join the first word and make its command unknown.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<Command> commands;
  int lineNumber = 0;
  while (!text.empty()) {
    // Counted before empty lines are skipped, so the numbers match those in a text editor.
    ++lineNumber;
    const std::size_t feed = text.find('\n');
    std::string_view line = text.substr(0, feed);
    // The last line may lack a line feed. npos + 1 would wrap to 0, remove nothing and loop
    // forever, so that case drops the whole rest instead.
    text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    try {
      std::string source;
      const std::vector<Word> words = splitWords(line, source);
      if (words.empty()) continue;
      Command c = parseLine(words);
      c.line = lineNumber;
      c.source = std::move(source);
      commands.push_back(std::move(c));
    } catch (const LineError& e) {
      // The commands parsed so far are discarded: the caller gets the complete script or none of
      // it.
      return ScriptError{lineNumber, "line " + std::to_string(lineNumber) + ": " + e.what};
    }
  }
  return commands;
}

}  // namespace escape
