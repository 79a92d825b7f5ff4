// The command line of escape-headless and its --help text.
#include "headless/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "headless/help.h"

namespace escape {

// Checks how parseOptions turns an argument list into either a filled Options or an error message,
// and checks the layout and contents of helpText(). The parsing tests are tables whose rows go
// through parse(), which adds the program name and hands over callerDefaults(); the variant that
// comes back holds Options on success and the message on failure. Accepted rows are compared with
// the defaults plus one change, refused rows with the exact wording. GoogleTest finds PrintTo by
// argument-dependent lookup, so it stays in the namespace of Options and outside the unnamed one;
// failed comparisons then print fields instead of raw bytes.
void PrintTo(const Options& o, std::ostream* os) {
  *os << "{dataHost=" << o.dataHost << " save=" << o.savePath << " seed=" << o.seed
      << " transcript=" << o.transcriptPath << " shots=" << o.shotsDir << " screen=" << o.screenWidth << "x"
      << o.screenHeight << " assets=" << o.assetsDir << " script=" << o.scriptPath << " help=" << o.help
      << "}";
}

namespace {

// What the runner's main passes: its build settings.
Options callerDefaults() {
  // Fields not set here keep the initial values Options gives them. A row that leaves out
  // --data-host or --assets expects these two values to come through parsing unchanged.
  Options o;
  o.dataHost = "127.0.0.1:8642";
  o.assetsDir = "/opt/escape/assets";
  return o;
}

std::variant<Options, std::string> parse(std::vector<std::string> args) {
  // The program name takes the place of argv[0], so the first real argument is argv[1]. It must go
  // in before the pointers are taken below, because inserting can move or reallocate the strings
  // they point into.
  args.insert(args.begin(), "escape-headless");
  // The pointers borrow from args, which lives until parseOptions has returned. There is no null
  // pointer after the last entry as main would have, so the count passed along is the sole end
  // mark.
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  return parseOptions(static_cast<int>(argv.size()), argv.data(), callerDefaults());
}

// One accepted command line. The change starts from callerDefaults() with scriptPath already "s",
// so a row states just what its arguments alter.
struct GoodCase {
  std::vector<std::string> args;
  std::function<void(Options&)> change;  // applied to the defaults gives the expected options
};

TEST(Options, ReadsEveryOption) {
  // Values come in both spellings, "--seed 0" and "--seed=18446744073709551615", and sit on the
  // edges of their ranges: ports 1 and 65535, screen sides 1 and 16384, seeds 0 and 2^64-1. After
  // "--" even "--help" is taken as the script path.
  const std::vector<GoodCase> cases = {
      {{"play.script"}, [](Options& o) { o.scriptPath = "play.script"; }},
      {{"-"}, [](Options& o) { o.scriptPath = "-"; }},
      {{"--data-host", "example.org:443", "s"}, [](Options& o) { o.dataHost = "example.org:443"; }},
      {{"--data-host=[::1]:65535", "s"}, [](Options& o) { o.dataHost = "[::1]:65535"; }},
      {{"--data-host", "my-host_2.local:1", "s"}, [](Options& o) { o.dataHost = "my-host_2.local:1"; }},
      {{"--save", "/tmp/progress.db", "s"}, [](Options& o) { o.savePath = "/tmp/progress.db"; }},
      {{"--seed", "0", "s"}, [](Options& o) { o.seed = 0; }},
      {{"--seed=18446744073709551615", "s"}, [](Options& o) { o.seed = 18446744073709551615ull; }},
      {{"--transcript", "-", "s"}, [](Options& o) { o.transcriptPath = "-"; }},
      {{"s", "--transcript", "out.jsonl"}, [](Options& o) { o.transcriptPath = "out.jsonl"; }},
      {{"--shots", "build/shots", "s"}, [](Options& o) { o.shotsDir = "build/shots", o.shotsGiven = true; }},
      {{"--screen", "1080x1920", "s"}, [](Options& o) { o.screenWidth = 1080, o.screenHeight = 1920; }},
      {{"--screen=1x16384", "s"}, [](Options& o) { o.screenWidth = 1, o.screenHeight = 16384; }},
      {{"--assets", "assets", "s"}, [](Options& o) { o.assetsDir = "assets"; }},
      {{"--seed", "2", "--seed", "3", "s"}, [](Options& o) { o.seed = 3; }},  // the last one wins
      {{"--", "-weird.script"}, [](Options& o) { o.scriptPath = "-weird.script"; }},
      {{"--", "--help"}, [](Options& o) { o.scriptPath = "--help"; }},
      {{"--save", "-", "s"}, [](Options& o) { o.savePath = "-"; }},  // a value may be a lone dash
  };
  for (const GoodCase& k : cases) {
    Options expected = callerDefaults();
    // Set before the change is applied, so rows with another operand can overwrite it:
    // "play.script" replaces "s", while the --seed rows keep it.
    expected.scriptPath = "s";
    k.change(expected);
    auto result = parse(k.args);
    // This has to stop the test, as std::get<Options> below would throw on a variant holding an
    // error. The streamed std::get<std::string> is evaluated just when the assertion fails, which
    // is when the string is there.
    ASSERT_TRUE(std::holds_alternative<Options>(result))
        << k.args[0] << ": " << std::get<std::string>(result);
    EXPECT_EQ(std::get<Options>(result), expected) << k.args[0];
  }
}

// Help wins over a missing SCRIPT, an unknown option and a bad value, wherever it stands in the
// list. The other fields are left unchecked, since a caller that sees help set has no script to
// rely on.
TEST(Options, HelpNeedsNothingElse) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"-h"}, {"s", "-h"}, {"--bogus", "--help"}, {"--seed", "x", "--help"}}) {
    auto result = parse(args);
    ASSERT_TRUE(std::holds_alternative<Options>(result)) << args[0];
    EXPECT_TRUE(std::get<Options>(result).help) << args[0];
  }
}

TEST(Options, ErrorsNameTheOptionAndTheValue) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Two kinds of check show in the wording. "--transcript --seed" counts as a missing value, but
  // "--seed -1" is taken as a value and refused as a number. A host or size of the wrong shape
  // gets the "expected" message, and one of the right shape but out of range gets the limits:
  // "720x16385" names the limits, while "99999999999x1" is refused as if malformed.
  const std::vector<Case> cases = {
      {{}, "missing SCRIPT (a script file, or - for standard input)"},
      {{"--seed", "3"}, "missing SCRIPT (a script file, or - for standard input)"},
      {{""}, "SCRIPT must not be empty"},
      {{"a", "b"}, R"(unexpected operand "b": only one SCRIPT is run)"},
      {{"--bogus", "s"}, R"(unknown option "--bogus" (--help lists them))"},
      {{"--bogus=1", "s"}, R"(unknown option "--bogus" (--help lists them))"},
      {{"-x", "s"}, R"(unknown option "-x" (--help lists them))"},
      {{"--Seed", "1", "s"}, R"(unknown option "--Seed" (--help lists them))"},
      {{"s", "--seed"}, "--seed: missing N"},
      {{"s", "--data-host"}, "--data-host: missing HOST:PORT"},
      {{"--transcript", "--seed", "3", "s"}, R"(--transcript: missing FILE (got the option "--seed"))"},
      {{"--save=", "s"}, "--save: FILE must not be empty"},
      {{"--shots", "", "s"}, "--shots: DIR must not be empty"},
      {{"--assets", "", "s"}, "--assets: DIR must not be empty"},
      {{"--seed", "abc", "s"},
       R"(--seed: expected an unsigned integer N (0 to 18446744073709551615), got "abc")"},
      {{"--seed", "-1", "s"},
       R"(--seed: expected an unsigned integer N (0 to 18446744073709551615), got "-1")"},
      {{"--seed", "18446744073709551616", "s"},
       R"(--seed: expected an unsigned integer N (0 to 18446744073709551615), got "18446744073709551616")"},
      {{"--seed", "1.5", "s"},
       R"(--seed: expected an unsigned integer N (0 to 18446744073709551615), got "1.5")"},
      {{"--data-host", "localhost", "s"},
       R"(--data-host: expected HOST:PORT (e.g. 127.0.0.1:8642), got "localhost")"},
      {{"--data-host", ":8642", "s"},
       R"(--data-host: expected HOST:PORT (e.g. 127.0.0.1:8642), got ":8642")"},
      {{"--data-host", "http://h:80", "s"},
       R"(--data-host: expected HOST:PORT (e.g. 127.0.0.1:8642), got "http://h:80")"},
      {{"--data-host", "[::1:80", "s"},
       R"(--data-host: expected HOST:PORT (e.g. 127.0.0.1:8642), got "[::1:80")"},
      {{"--data-host", "[]:80", "s"},
       R"(--data-host: expected HOST:PORT (e.g. 127.0.0.1:8642), got "[]:80")"},
      {{"--data-host", "h:0", "s"}, R"(--data-host: port must be 1 to 65535, got "0")"},
      {{"--data-host", "h:65536", "s"}, R"(--data-host: port must be 1 to 65535, got "65536")"},
      {{"--data-host", "h:", "s"}, R"(--data-host: port must be 1 to 65535, got "")"},
      {{"--data-host", "h:80a", "s"}, R"(--data-host: port must be 1 to 65535, got "80a")"},
      {{"--data-host", "h:-80", "s"}, R"(--data-host: port must be 1 to 65535, got "-80")"},
      {{"--screen", "720", "s"}, R"(--screen: expected WxH in pixels (e.g. 720x1280), got "720")"},
      {{"--screen", "720x", "s"}, R"(--screen: expected WxH in pixels (e.g. 720x1280), got "720x")"},
      {{"--screen", "x1280", "s"}, R"(--screen: expected WxH in pixels (e.g. 720x1280), got "x1280")"},
      {{"--screen", "720X1280", "s"}, R"(--screen: expected WxH in pixels (e.g. 720x1280), got "720X1280")"},
      {{"--screen", "720x1280x2", "s"},
       R"(--screen: expected WxH in pixels (e.g. 720x1280), got "720x1280x2")"},
      {{"--screen", "-720x1280", "s"},
       R"(--screen: expected WxH in pixels (e.g. 720x1280), got "-720x1280")"},
      {{"--screen", "72.5x1280", "s"},
       R"(--screen: expected WxH in pixels (e.g. 720x1280), got "72.5x1280")"},
      {{"--screen", "99999999999x1", "s"},
       R"(--screen: expected WxH in pixels (e.g. 720x1280), got "99999999999x1")"},
      {{"--screen", "0x1280", "s"}, R"(--screen: each side must be 1 to 16384 pixels, got "0x1280")"},
      {{"--screen", "720x16385", "s"}, R"(--screen: each side must be 1 to 16384 pixels, got "720x16385")"},
  };
  for (const Case& k : cases) {
    auto result = parse(k.args);
    // The first row has no arguments, so args[0] may be read only after the empty check. The
    // second argument is added because many rows share an option: "--seed abc" and "--seed 1.5"
    // would otherwise look alike in a failure.
    const std::string label =
        k.args.empty() ? "(none)" : k.args[0] + (k.args.size() > 1 ? " " + k.args[1] : "");
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << label;
    // The whole message is compared, so changing a word, a quote or a limit in the parser's texts
    // means changing the table too.
    EXPECT_EQ(std::get<std::string>(result), k.message) << label;
  }
}

TEST(Help, FitsEightyColumns) {
  std::istringstream in(helpText());
  int number = 0;
  // std::getline drops the newline, so size() below counts just the text of the line, in bytes.
  for (std::string line; std::getline(in, line);) {
    ++number;
    EXPECT_LE(line.size(), 80u) << "help line " << number << ": " << line;
    EXPECT_EQ(line.find('\t'), std::string::npos) << "help line " << number;
    // The empty check comes first because back() on an empty string is undefined, and blank lines
    // are allowed in the help.
    EXPECT_FALSE(!line.empty() && line.back() == ' ') << "trailing blank on help line " << number;
  }
  // Without this an empty help text would pass, as the loop would check nothing.
  EXPECT_GT(number, 20);
}

TEST(Help, NamesEveryOptionStatusAndTranscriptMember) {
  const std::string help = helpText();
  // The exit statuses are searched with a newline and blanks around the digit, so that a 0 or 1
  // inside a sentence does not count as a documented status.
  for (const char* word :
       {"--data-host HOST:PORT", "--save FILE", "--seed N", "--transcript FILE", "--shots DIR",
        "--screen WxH", "--assets DIR", "-h, --help", "\n  0  ", "\n  1  ", "\n  2  "})
    EXPECT_NE(help.find(word), std::string::npos) << word;
  // The names are searched with their quotes; a bare t would be found in nearly any text.
  for (const char* member : {"\"log\"", "\"state\"", "\"message\"", "\"link\"", "\"share\"", "\"notify\"",
                             "\"analytics\"", "\"sound\"", "\"quit\"", "\"frame\"", "\"t\""})
    EXPECT_NE(help.find(member), std::string::npos) << member;
}

}  // namespace
}  // namespace escape
