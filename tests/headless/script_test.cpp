// The headless script parser: every command with its operands, the lexical rules, and an exact
// message with the right line number for every kind of mistake.
#include "headless/script.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "headless/help.h"

namespace escape {

// Readable failures: gtest would otherwise print the structs as bytes.
void PrintTo(const Target& t, std::ostream* os) {
  *os << (t.kind == Target::Kind::Slot ? "slot " + std::to_string(t.slot) : "name \"" + t.name + "\"")
      << " (as \"" << t.text << "\")";
}

// gtest finds this printer through the namespace of its argument, so it has to stand in escape
// beside Command and not in the unnamed namespace below. It prints the operands whatever the op
// is, so a value that strayed into a field the command does not use shows up in the failure too.
void PrintTo(const Command& c, std::ostream* os) {
  *os << commandName(c.op) << " line=" << c.line << " source=\"" << c.source << "\"";
  // Both targets are optional: a bare release has neither and drag has both. Reading an empty
  // optional is undefined, so each is printed only when it is there.
  if (c.target) {
    *os << " target=";
    PrintTo(*c.target, os);
  }
  if (c.to) {
    *os << " to=";
    PrintTo(*c.to, os);
  }
  *os << " x=" << c.x << " y=" << c.y << " seconds=" << c.seconds << " state=" << c.state << " path=\""
      << c.path << "\" text=\"" << c.text << "\" key=\"" << c.key << "\" value=";
  // The type goes in front of the number because a stream prints 3 and 3.0f alike, as "3"; without
  // it, a mix-up of int and float would show two equal lines.
  if (std::holds_alternative<int>(c.value)) {
    *os << "int " << std::get<int>(c.value);
  } else {
    *os << "float " << std::get<float>(c.value);
  }
  *os << " slot=" << c.slot << " item=" << c.item << " name=\"" << c.name << "\"";
}

namespace {

using Op = Command::Op;

// Expected target that names an object. The second argument is for words the parser expands:
// event:12 gives the name INPUT_BUTTON_EVENT_12 but keeps "event:12" as its text. Without it, text
// and name are the same. The kind stays at Target's default.
Target named(std::string name, std::string text = "") {
  Target t;
  // This must come before the move below, since it may still copy from name.
  t.text = text.empty() ? name : text;
  t.name = std::move(name);
  return t;
}

// Expected target for an inventory slot. The name stays empty, and the text is rebuilt as the
// script spells it, so slot(4) expects "slot:4".
Target slot(int n) {
  Target t;
  t.kind = Target::Kind::Slot;
  t.slot = n;
  t.text = "slot:" + std::to_string(n);
  return t;
}

// The one command a script of one line holds; fails the test on a parse error.
Command parseOne(const std::string& line) {
  // The result holds either the first error or the whole list of commands, never both.
  auto result = parseScript(line);
  if (auto* e = std::get_if<ScriptError>(&result)) {
    // ADD_FAILURE records the failure and carries on; the ASSERT macros cannot be used here
    // because they return without a value. The caller gets a default Command instead.
    ADD_FAILURE() << "\"" << line << "\": " << e->message;
    return {};
  }
  const auto& commands = std::get<std::vector<Command>>(result);
  EXPECT_EQ(commands.size(), 1u) << line;
  // The size check above does not stop the function, so an empty list has to be caught here before
  // front() is called. The command is returned by value because the list dies with result.
  return commands.empty() ? Command{} : commands.front();
}

// One script line and the command it must parse to. Operands that expected does not set keep
// Command's defaults, so a row also states that the line leaves them alone.
struct CommandCase {
  std::string line;
  Command expected;  // line and source are filled in by the test
};

// Builds an expected command from the defaults: the op is set first, then fill sets just the
// operands that matter. The rows join two assignments with a comma to keep such a lambda to one
// statement.
Command make(Op op, auto&& fill) {
  Command c;
  c.op = op;
  fill(c);
  return c;
}

// For commands that stand without operands, such as suspend; the callback does nothing.
Command make(Op op) {
  return make(op, [](Command&) {});
}

// The table behind the test of all commands, which also counts the ops in it, so a new command
// needs at least one row here. Several rows pin down a choice the parser makes: bare event:12 is
// expanded, while "event:1" in quotes is taken as a plain object name, and so is obj:2, whose
// prefix has no special meaning.
std::vector<CommandCase> commandCases() {
  // Limits and defaults appear as rows too. wait accepts both ends of its range, 0 and 86400.
  // wait-until without a time gets 30 seconds, and with one keeps what was written, such as 5.5.
  // For expect save the decimal point chooses the type: 3 is an int and 3.0 a float. The item
  // number -1 is the lowest allowed.
  return {
      {"tap INPUT_BUTTON_START", make(Op::Tap, [](Command& c) { c.target = named("INPUT_BUTTON_START"); })},
      {"tap event:12",
       make(Op::Tap, [](Command& c) { c.target = named("INPUT_BUTTON_EVENT_12", "event:12"); })},
      {"tap \"Button (1)\"", make(Op::Tap, [](Command& c) { c.target = named("Button (1)"); })},
      {"tap \"event:1\"", make(Op::Tap, [](Command& c) { c.target = named("event:1"); })},
      {"tap obj:2", make(Op::Tap, [](Command& c) { c.target = named("obj:2"); })},
      {"press cell:3",
       make(Op::Press, [](Command& c) { c.target = named("INPUT_BUTTON_CELL_3", "cell:3"); })},
      {"move slot:4", make(Op::Move, [](Command& c) { c.target = slot(4); })},
      {"release", make(Op::Release)},
      {"release slot:0", make(Op::Release, [](Command& c) { c.target = slot(0); })},
      {"press-at 360 640.5", make(Op::PressAt, [](Command& c) { c.x = 360, c.y = 640.5f; })},
      {"move-at -10 .25", make(Op::MoveAt, [](Command& c) { c.x = -10, c.y = 0.25f; })},
      {"release-at 1.5 2.", make(Op::ReleaseAt, [](Command& c) { c.x = 1.5f, c.y = 2; })},
      {"drag slot:1 event:3",
       make(Op::Drag,
            [](Command& c) { c.target = slot(1), c.to = named("INPUT_BUTTON_EVENT_3", "event:3"); })},
      {"reach obj_mado", make(Op::Reach, [](Command& c) { c.target = named("obj_mado"); })},
      {"wait 0.5", make(Op::Wait, [](Command& c) { c.seconds = 0.5; })},
      {"wait 0", make(Op::Wait, [](Command& c) { c.seconds = 0; })},
      {"wait 86400", make(Op::Wait, [](Command& c) { c.seconds = 86400; })},
      {"wait-until state 3", make(Op::WaitUntilState, [](Command& c) { c.state = 3, c.seconds = 30; })},
      {"wait-until state 0 5.5", make(Op::WaitUntilState, [](Command& c) { c.state = 0, c.seconds = 5.5; })},
      {"expect state -1", make(Op::ExpectState, [](Command& c) { c.state = -1; })},
      {"expect shown @stage/obj_mado", make(Op::ExpectShown, [](Command& c) { c.path = "@stage/obj_mado"; })},
      {"expect hidden System/Canvas/Title",
       make(Op::ExpectHidden, [](Command& c) { c.path = "System/Canvas/Title"; })},
      {"expect hidden \"System/Top Bar\"",
       make(Op::ExpectHidden, [](Command& c) { c.path = "System/Top Bar"; })},
      {"expect text @objectHintBase/label \"ヒント 1\"",
       make(Op::ExpectText, [](Command& c) { c.path = "@objectHintBase/label", c.text = "ヒント 1"; })},
      {"expect text @screen/score \"\"", make(Op::ExpectText, [](Command& c) { c.path = "@screen/score"; })},
      {"expect log \"saved # 1\"", make(Op::ExpectLog, [](Command& c) { c.text = "saved # 1"; })},
      {"expect save stage 3", make(Op::ExpectSave, [](Command& c) { c.key = "stage", c.value = 3; })},
      {"expect save stage -2", make(Op::ExpectSave, [](Command& c) { c.key = "stage", c.value = -2; })},
      {"expect save volume 0.5", make(Op::ExpectSave, [](Command& c) { c.key = "volume", c.value = 0.5f; })},
      {"expect save volume 3.0", make(Op::ExpectSave, [](Command& c) { c.key = "volume", c.value = 3.0f; })},
      {"expect item 0 -1", make(Op::ExpectItem, [](Command& c) { c.slot = 0, c.item = -1; })},
      {"expect item 4 12", make(Op::ExpectItem, [](Command& c) { c.slot = 4, c.item = 12; })},
      {"suspend", make(Op::Suspend)},
      {"resume", make(Op::Resume)},
      {"interstitial-close", make(Op::InterstitialClose)},
      {"screenshot title-01_a.b", make(Op::Screenshot, [](Command& c) { c.name = "title-01_a.b"; })},
      {"wait-until shown @screen/anim/base/clear",
       make(Op::WaitUntilShown, [](Command& c) { c.path = "@screen/anim/base/clear", c.seconds = 30; })},
      {"wait-until hidden \"System/Top Bar\" 2.5",
       make(Op::WaitUntilHidden, [](Command& c) { c.path = "System/Top Bar", c.seconds = 2.5; })},
      {"duel-guard 0", make(Op::DuelGuard, [](Command& c) { c.seconds = 0; })},
      {"duel-guard 0.25", make(Op::DuelGuard, [](Command& c) { c.seconds = 0.25; })},
      {"duel-guard off", make(Op::DuelGuard, [](Command& c) { c.off = true; })},
  };
}

// Compares whole commands, so a wrong operand, line number or source text fails the row just as a
// wrong op does.
TEST(ScriptParse, EveryCommandWithItsOperands) {
  std::set<Op> seen;
  for (const CommandCase& k : commandCases()) {
    Command expected = k.expected;
    expected.line = 1;
    expected.source = k.line;
    EXPECT_EQ(parseOne(k.line), expected) << k.line;
    // A set, so the four rows for expect save count as one op.
    seen.insert(k.expected.op);
  }
  // The last enumerator's value plus one is the number of ops, provided they are numbered from 0
  // without gaps and DuelGuard is the last. If an op is added after it, this line and the loop in
  // the help test both have to name the new last one, or the new op goes unchecked.
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(Op::DuelGuard) + 1) << "a command has no case";
}

// Looks at the type the variant holds, not at the number: as plain numbers 3 == 3.0f is true, but
// two variants holding different alternatives are unequal.
TEST(ScriptParse, SaveValueKeepsIntAndFloatApart) {
  // 3 and 3.0 must not compare equal: the store keeps ints and floats under different types.
  EXPECT_TRUE(std::holds_alternative<int>(parseOne("expect save k 3").value));
  EXPECT_TRUE(std::holds_alternative<float>(parseOne("expect save k 3.0").value));
}

TEST(ScriptParse, LinesCommentsAndBlanks) {
  const std::string script =
      "\xEF\xBB\xBF# the title screen\r\n"
      "\r\n"
      "  tap event:1   # start\r\n"
      "\twait\t0.5\n"
      "expect log \"a # not a comment\"# but this is\n"
      "   \t  \n"
      "tap a#b\n"
      "screenshot end";  // no line feed at the end
  auto result = parseScript(script);
  // The message is evaluated only if the assertion fails. On success, result holds no ScriptError
  // and this std::get would throw.
  ASSERT_TRUE(std::holds_alternative<std::vector<Command>>(result)) << std::get<ScriptError>(result).message;
  const auto& commands = std::get<std::vector<Command>>(result);
  struct Expected {
    int line;
    std::string source;
    Op op;
  };
  // The source is the line without the blanks around it, its comment and its line end, but with
  // the spacing inside untouched: "\twait\t0.5" becomes "wait\t0.5", keeping the inner tab.
  const std::vector<Expected> expected = {
      {3, "tap event:1", Op::Tap},
      {4, "wait\t0.5", Op::Wait},
      {5, "expect log \"a # not a comment\"", Op::ExpectLog},
      {7, "tap a", Op::Tap},
      {8, "screenshot end", Op::Screenshot},
  };
  // Has to be an ASSERT: the loop and the two checks after it index commands by position and would
  // run past the end of a shorter list.
  ASSERT_EQ(commands.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(commands[i].line, expected[i].line) << i;
    EXPECT_EQ(commands[i].source, expected[i].source) << i;
    EXPECT_EQ(commands[i].op, expected[i].op) << i;
  }
  EXPECT_EQ(commands[2].text, "a # not a comment");
  EXPECT_EQ(commands[3].target->name, "a");  // '#' starts a comment even inside a bare word
}

// A script with nothing to do is valid and gives an empty list, not an error. A byte order mark
// with nothing after it counts as empty too.
TEST(ScriptParse, EmptyScriptHasNoCommands) {
  for (const std::string script : {"", "\n\n", "# only a comment\n", "\xEF\xBB\xBF"}) {
    auto result = parseScript(script);
    ASSERT_TRUE(std::holds_alternative<std::vector<Command>>(result)) << script;
    EXPECT_TRUE(std::get<std::vector<Command>>(result).empty()) << script;
  }
}

// The words are raw strings, so they read exactly as they would in a script file, while the texts
// use C++ escapes for the bytes expected.
TEST(ScriptParse, QuotedTextEscapesAndBytes) {
  struct Case {
    std::string word;  // as written in the script
    std::string text;  // what the command holds
  };
  // Escapes must be resolved from left to right in one go. In "\\n" the first backslash escapes
  // the second, leaving a backslash and an n; replacing \n on its own first would give a line
  // feed. Likewise the quote after "ends with \\" does close the text, because the backslash
  // before it is already used up. Bytes that are not valid UTF-8 pass through unchanged.
  const std::vector<Case> cases = {
      {R"("plain")", "plain"},
      {R"("")", ""},
      {R"("say \"hi\"")", "say \"hi\""},
      {R"("back\\slash")", "back\\slash"},
      {R"("two\nlines\tand a tab")", "two\nlines\tand a tab"},
      {R"("\\n")", "\\n"},
      {R"("ends with \\")", "ends with \\"},
      {"\"鍵を手に入れた\"", "鍵を手に入れた"},
      {"\"tab\tkept\"", "tab\tkept"},
      {"\"\xff\xfe raw bytes\"", "\xff\xfe raw bytes"},
  };
  for (const Case& k : cases) EXPECT_EQ(parseOne("expect log " + k.word).text, k.text) << k.word;
}

// One bad line and its message. The "line N: " prefix is left out because the test places the line
// at several positions.
struct ErrorCase {
  std::string line;
  std::string message;  // after "line N: "
};

// Where a line breaks more than one rule, the expected message shows which check comes first.
// "../x" is refused for its slash, and only names made of allowed characters, such as "..", get
// the message about points. Quotes turn a keyword into text: "off" in quotes is a badly written
// number, not the word off.
std::vector<ErrorCase> errorCases() {
  // Columns count from 1: in expect log "abc the eleven characters before the quote put it at
  // column 12. Range rows sit just past a limit where they can: 86400.5 seconds, slot 5, item -2,
  // a name of 252 bytes. For expect save the point again decides: 3000000000 is too big for an
  // int, and a 1 with 40 zeros and ".0" is too big for a float.
  return {
      // Commands.
      {"tapp x", R"(unknown command "tapp")"},
      {"\"tap\" x", R"(a command is a bare word, got "tap" in quotes)"},
      {"expect", "expect: missing what to expect (state, shown, hidden, text, log, save, item)"},
      {"expect colour red",
       R"(expect: unknown check "colour" (state, shown, hidden, text, log, save, item))"},
      {"wait-until", "wait-until: missing what to wait for (state, shown, hidden)"},
      {"wait-until stage 1", R"(wait-until: unknown condition "stage" (state, shown, hidden))"},
      // Missing and extra operands.
      {"tap", "tap: missing TARGET"},
      {"tap a b", R"(tap: unexpected operand "b")"},
      {"release a b", R"(release: unexpected operand "b")"},
      {"drag a", "drag: missing TO"},
      {"reach", "reach: missing TARGET"},
      {"press-at 1", "press-at: missing Y"},
      {"release-at 1 2 3", R"(release-at: unexpected operand "3")"},
      {"wait", "wait: missing SECONDS"},
      {"wait-until state", "wait-until state: missing N"},
      {"wait-until state 1 2 3", R"(wait-until state: unexpected operand "3")"},
      {"expect shown", "expect shown: missing PATH"},
      {"expect text a/b", "expect text: missing TEXT"},
      {R"(expect log "a" "b")", R"(expect log: unexpected operand "b")"},
      {"expect save k", "expect save: missing VALUE"},
      {"expect item 0", "expect item: missing N"},
      {"suspend now", R"(suspend: unexpected operand "now")"},
      {"interstitial-close x", R"(interstitial-close: unexpected operand "x")"},
      {"screenshot", "screenshot: missing NAME"},
      {"wait-until shown", "wait-until shown: missing PATH"},
      {"wait-until hidden a 1 2", R"(wait-until hidden: unexpected operand "2")"},
      {"duel-guard", "duel-guard: missing SECONDS or off"},
      {"duel-guard on", R"(duel-guard: expected SECONDS or off, got "on")"},
      {R"(duel-guard "off")", R"(duel-guard: SECONDS must be a bare number, not in quotes, got "off")"},
      {"duel-guard -0.1", R"(duel-guard: SECONDS must not be negative, got "-0.1")"},
      {"duel-guard off 1", R"(duel-guard: unexpected operand "1")"},
      // Numbers.
      {"wait abc", R"(wait: expected SECONDS, got "abc")"},
      {"wait 1e3", R"(wait: expected SECONDS, got "1e3")"},
      {"wait inf", R"(wait: expected SECONDS, got "inf")"},
      {"wait nan", R"(wait: expected SECONDS, got "nan")"},
      {"wait +1", R"(wait: expected SECONDS, got "+1")"},
      {"wait 1.2.3", R"(wait: expected SECONDS, got "1.2.3")"},
      {"wait .", R"(wait: expected SECONDS, got ".")"},
      {"wait -", R"(wait: expected SECONDS, got "-")"},
      {"wait 0x10", R"(wait: expected SECONDS, got "0x10")"},
      {"wait -1", R"(wait: SECONDS must not be negative, got "-1")"},
      {"wait -0.01", R"(wait: SECONDS must not be negative, got "-0.01")"},
      {"wait 86400.5", R"(wait: SECONDS must be at most 86400 (a day), got "86400.5")"},
      {R"(wait "1")", R"(wait: SECONDS must be a bare number, not in quotes, got "1")"},
      {"wait-until state 1 -2", R"(wait-until state: SECONDS must not be negative, got "-2")"},
      {"wait-until state 1.5", R"(wait-until state: expected an integer N, got "1.5")"},
      {"wait-until shown a -1", R"(wait-until shown: SECONDS must not be negative, got "-1")"},
      {"expect state x", R"(expect state: expected an integer N, got "x")"},
      {"expect state 99999999999",
       R"(expect state: N must be within the range of an int, got "99999999999")"},
      {"press-at x 1", R"(press-at: expected X, got "x")"},
      {"move-at 1 2,5", R"(move-at: expected Y, got "2,5")"},
      {"press-at 1" + std::string(60, '0') + " 1",
       "press-at: expected X, got \"1" + std::string(60, '0') + "\""},
      {"expect item 5 1", R"(expect item: SLOT must be 0 to 4, got "5")"},
      {"expect item -1 1", R"(expect item: SLOT must be 0 to 4, got "-1")"},
      {"expect item 0 -2", R"(expect item: N must be at least -1, got "-2")"},
      {"expect item 0 one", R"(expect item: expected an integer N, got "one")"},
      {"expect save k abc", R"(expect save: expected an int or a float VALUE, got "abc")"},
      {"expect save k 1e5", R"(expect save: expected an int or a float VALUE, got "1e5")"},
      {R"(expect save k "3")", R"(expect save: VALUE must be a bare number, not in quotes, got "3")"},
      {"expect save k 3000000000", R"(expect save: VALUE is out of the range of an int, got "3000000000")"},
      {"expect save k 1" + std::string(40, '0') + ".0",
       "expect save: VALUE is out of the range of a float, got \"1" + std::string(40, '0') + ".0\""},
      // Targets.
      {"tap event:", R"(tap: event:N needs a number N, got "event:")"},
      {"tap event:x1", R"(tap: event:N needs a number N, got "event:x1")"},
      {"press cell:-1", R"(press: cell:N needs a number N, got "cell:-1")"},
      {"move slot:5", R"(move: slot:N needs a slot number 0 to 4, got "slot:5")"},
      {"drag slot:0 slot:", R"(drag: slot:N needs a slot number 0 to 4, got "slot:")"},
      {"release slot:1.0", R"(release: slot:N needs a slot number 0 to 4, got "slot:1.0")"},
      {R"(tap "")", "tap: TARGET must not be empty"},
      // Paths, keys, texts, names.
      {"expect shown /System/Canvas",
       R"(expect shown: PATH starts at the scene root; write it without a leading /, got "/System/Canvas")"},
      {"expect shown a//b", R"(expect shown: PATH has an empty element, got "a//b")"},
      {"expect hidden a/", R"(expect hidden: PATH has an empty element, got "a/")"},
      {"expect hidden a/@stage",
       R"(expect hidden: PATH: only its first element may start with @, got "a/@stage")"},
      {"expect shown @/x", R"(expect shown: PATH: "@" names no field, got "@/x")"},
      {R"(expect shown "")", "expect shown: PATH must not be empty"},
      {"expect text a/b hello", R"(expect text: TEXT must be in quotes, got "hello")"},
      {"expect log hello", R"(expect log: TEXT must be in quotes, got "hello")"},
      {R"(expect save "" 1)", "expect save: KEY must not be empty"},
      {"screenshot a/b", R"(screenshot: NAME must be a plain file name (letters, digits, - _ .), got "a/b")"},
      {"screenshot ../x",
       R"(screenshot: NAME must be a plain file name (letters, digits, - _ .), got "../x")"},
      {"screenshot タイトル",
       R"(screenshot: NAME must be a plain file name (letters, digits, - _ .), got "タイトル")"},
      {R"(screenshot "a b")",
       R"(screenshot: NAME must be a plain file name (letters, digits, - _ .), got "a b")"},
      {"screenshot a..b", R"(screenshot: NAME must not start with a point or hold "..", got "a..b")"},
      {"screenshot ..", R"(screenshot: NAME must not start with a point or hold "..", got "..")"},
      {"screenshot .hidden", R"(screenshot: NAME must not start with a point or hold "..", got ".hidden")"},
      {"screenshot " + std::string(252, 'a'), "screenshot: NAME is longer than 251 bytes"},
      // Quotes.
      {R"(expect log "abc)", R"(unterminated quote: the " at column 12 is never closed)"},
      {R"(expect log "abc\")", R"(unterminated quote: the " at column 12 is never closed)"},
      {R"(expect log "abc\)", R"(unterminated quote: the " at column 12 is never closed)"},
      {R"(expect log "a\qb")", R"(unknown escape "\q" at column 14 (escapes are \" \\ \n \t))"},
      {R"(expect log "a"b)", "expected a blank after the closing quote at column 14"},
      {R"(tap ab"c")", R"(stray quote in "ab"" at column 7 (quote the whole word))"},
  };
}

// Tries each bad line at positions 1 to 4, so a parser that skips blanks or comments without
// counting them is caught.
TEST(ScriptParse, ErrorsNameTheirLine) {
  for (const ErrorCase& k : errorCases()) {
    // Put the bad line after 0 to 3 good, blank or comment lines, and a good line after it.
    for (int before = 0; before < 4; ++before) {
      const std::vector<std::string> filler = {"wait 1", "", "# comment", "tap x"};
      std::string script;
      for (int i = 0; i < before; ++i) script += filler[i] + "\n";
      // The good line after the bad one matters most for unterminated quotes: the quote must end
      // in an error on its own line and not run on into the next.
      script += k.line + "\nwait 1\n";
      auto result = parseScript(script);
      ASSERT_TRUE(std::holds_alternative<ScriptError>(result)) << k.line;
      const ScriptError& e = std::get<ScriptError>(result);
      EXPECT_EQ(e.line, before + 1) << k.line;
      // The number is checked twice, as the field above and inside the message, since the two
      // could drift apart.
      EXPECT_EQ(e.message, "line " + std::to_string(before + 1) + ": " + k.message) << k.line;
    }
  }
}

// The comment holds three quotes, an odd number, and a word that is no command, and none of it may
// be looked at. Together with "a # not a comment" this fixes the rule that whichever of # and the
// quote comes first decides.
TEST(ScriptParse, QuotesInCommentsAreIgnored) {
  EXPECT_EQ(parseOne(R"(tap a # "unterminated in a comment is fine" x" tapp)").target->name, "a");
}

TEST(ScriptParse, FirstErrorWins) {
  auto result = parseScript("wait 1\nwait x\ntapp\n");
  ASSERT_TRUE(std::holds_alternative<ScriptError>(result));
  EXPECT_EQ(std::get<ScriptError>(result).message, R"(line 2: wait: expected SECONDS, got "x")");
}

TEST(ScriptParse, CrlfDoesNotLeakIntoOperands) {
  // A Windows-edited script must not look for "title\r.png" or an object named "obj\r".
  auto result = parseScript("screenshot title\r\ntap obj\r\n");
  ASSERT_TRUE(std::holds_alternative<std::vector<Command>>(result));
  const auto& commands = std::get<std::vector<Command>>(result);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].name, "title");
  EXPECT_EQ(commands[1].target->name, "obj");
}

TEST(ScriptHelp, DescribesEveryCommand) {
  const std::string help = helpText();
  // Walks the ops by number, with the same need for gapless values and DuelGuard last as the count
  // of commands above.
  for (int op = 0; op <= static_cast<int>(Op::DuelGuard); ++op) {
    const std::string name(commandName(static_cast<Op>(op)));
    // "?" is refused as a name, so an op that commandName has no proper word for fails here.
    EXPECT_NE(name, "?");
    // The line feed and two blanks before the name and the blank after it tie the match to the
    // start of an entry: the entry for press-at cannot pass for press.
    EXPECT_NE(help.find("\n  " + name + " "), std::string::npos) << name;
  }
  for (const char* form : {"event:N", "cell:N", "slot:N", "@stage", "@screen", "@objectHintBase"})
    EXPECT_NE(help.find(form), std::string::npos) << form;
}

}  // namespace
}  // namespace escape
