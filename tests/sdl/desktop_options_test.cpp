/*
 * Checks the desktop command-line parser as a pure function from arguments to a result, which is
 * either a filled set of options or one error text. The tests are tables: each row goes through a
 * shared helper that supplies the program name and fixed defaults, and the loop first checks which
 * kind of result came back, then compares it whole. The help text is checked separately, for
 * naming the options.
 */
#include "sdl/desktop_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace escape {
namespace {

// Puts a program name in front because, as in main, the first argument is not an option. The
// defaults set here must equal those the expected values start from in ValuesOverrideTheDefaults.
std::variant<DesktopOptions, std::string> parse(std::vector<const char*> args) {
  args.insert(args.begin(), "escape");
  DesktopOptions defaults;
  defaults.dataHost = "127.0.0.1:8642";
  defaults.assetsDir = "assets";
  return parseDesktopOptions(static_cast<int>(args.size()), args.data(), defaults);
}

TEST(DesktopOptions, ValuesOverrideTheDefaults) {
  struct Case {
    std::vector<const char*> args;
    DesktopOptions expected;
  };
  DesktopOptions d;
  d.dataHost = "127.0.0.1:8642";
  d.assetsDir = "assets";
  // Copies the defaults and edits the copy, so a row states just what its arguments change and the
  // whole-struct comparison also catches an option that altered some other field.
  auto with = [&](auto edit) {
    DesktopOptions o = d;
    edit(o);
    return o;
  };
  // The rows mix the two spellings, a value as the next argument and a value after "=". A repeated
  // option keeps its last value, so "--save a --save b" gives b. Recording may go with a script.
  // Help wins even after an unknown option: "--bogus --help" yields options with help set, not an
  // error.
  const Case cases[] = {
      {{}, d},
      {{"--data-host", "example.org:80"}, with([](auto& o) { o.dataHost = "example.org:80"; })},
      {{"--data-host=[::1]:9000"}, with([](auto& o) { o.dataHost = "[::1]:9000"; })},
      {{"--assets", "/srv/a", "--save=/tmp/p.sqlite"},
       with([](auto& o) {
         o.assetsDir = "/srv/a";
         o.savePath = "/tmp/p.sqlite";
       })},
      {{"--save", "a", "--save", "b"}, with([](auto& o) { o.savePath = "b"; })},
      {{"--script=play.script"}, with([](auto& o) { o.scriptPath = "play.script"; })},
      {{"--script", "play.script", "--shots", "out/shots"},
       with([](auto& o) {
         o.scriptPath = "play.script";
         o.shotsDir = "out/shots";
       })},
      {{"--verbose", "--save", "p"},
       with([](auto& o) {
         // The flag takes no value, so the "--save" after it must still be read as an option.
         o.verbose = true;
         o.savePath = "p";
       })},
      {{"--seed", "0"}, with([](auto& o) { o.seed = 0; })},
      {{"--seed=18446744073709551615", "--script", "s"},
       with([](auto& o) {
         // The largest 64-bit unsigned value, 2^64 - 1, must come through without overflow.
         o.seed = 18446744073709551615ull;
         o.scriptPath = "s";
       })},
      {{"--record", "session.rec", "--script", "s"},
       with([](auto& o) {
         o.recordPath = "session.rec";
         o.scriptPath = "s";
       })},
      {{"--replay=session.rec"}, with([](auto& o) { o.replayPath = "session.rec"; })},
      {{"--bogus", "--help"}, with([](auto& o) { o.help = true; })},
  };
  for (const auto& c : cases) {
    auto r = parse(c.args);
    // The message is evaluated only on failure, when the result does hold the error text.
    ASSERT_TRUE(std::holds_alternative<DesktopOptions>(r)) << std::get<std::string>(r);
    EXPECT_EQ(std::get<DesktopOptions>(r), c.expected);
  }
}

// The errors are compared in full, so rewording one in the parser means editing its row. The
// numbers sit just outside their ranges: ports 0 and 65536 around 1 to 65535, and a seed one above
// the 64-bit maximum. A seed of -1 is refused rather than wrapped round, and 7x is refused rather
// than read as 7.
TEST(DesktopOptions, MistakesNameTheOptionAndTheValue) {
  struct Case {
    std::vector<const char*> args;
    std::string error;
  } cases[] = {
      {{"--data-host"}, "--data-host: missing its value"},
      {{"--data-host", "localhost"}, "--data-host: expected HOST:PORT (e.g. 127.0.0.1:8642), got \"localhost\""},
      {{"--data-host", "a b:80"}, "--data-host: expected HOST:PORT (e.g. 127.0.0.1:8642), got \"a b:80\""},
      {{"--data-host", "host:0"}, "--data-host: port must be 1 to 65535, got \"0\""},
      {{"--data-host", "host:65536"}, "--data-host: port must be 1 to 65535, got \"65536\""},
      {{"--assets="}, "--assets: the value must not be empty"},
      {{"--fullscreen"}, "unknown option \"--fullscreen\""},
      {{"script.txt"}, "unexpected argument \"script.txt\" (escape takes options only)"},
      {{"--seed", "-1"}, "--seed: expected an unsigned integer N (0 to 18446744073709551615), got \"-1\""},
      {{"--seed", "18446744073709551616"},
       "--seed: expected an unsigned integer N (0 to 18446744073709551615), got \"18446744073709551616\""},
      {{"--seed", "7x"}, "--seed: expected an unsigned integer N (0 to 18446744073709551615), got \"7x\""},
      {{"--replay", "a.rec", "--script", "s"}, "--replay plays a recording alone (not with --script or --record)"},
      {{"--replay", "a.rec", "--record", "b.rec"}, "--replay plays a recording alone (not with --script or --record)"},
  };
  for (const auto& c : cases) {
    auto r = parse(c.args);
    ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.error;
    EXPECT_EQ(std::get<std::string>(r), c.error);
  }
}

TEST(DesktopOptions, HelpNamesEveryOption) {
  const std::string help = desktopHelpText();
  for (const char* o : {"--data-host", "--assets", "--save", "--script", "--shots", "--verbose", "--seed", "--record",
                        "--replay", "--help"})
    EXPECT_NE(help.find(o), std::string::npos) << o;
}

}  // namespace
}  // namespace escape
