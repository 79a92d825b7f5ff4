// The fields of a recording's lines: strings that carry any bytes, frame steps and points that
// read back exactly as the world got them.
#include "session/recording_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace escape {
namespace {

// Comparing bits is stricter than ==, which takes 0 and -0 for equal and finds NaN unequal to
// itself.
std::uint32_t bitsOf(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// A record is one line, so a line break inside a string must be escaped; one left raw would end
// the record early.
TEST(RecordingStrings, AnyBytesReadBackAsWrittenOnOneLine) {
  const std::string cases[] = {
      "plain",
      "",
      "a \"quoted\" \\ path",
      "line\nbreak\r\ttab",
      std::string("\0nul\x01\x7f", 6),
      "日本語のヒント",                // valid UTF-8 stays as it is
      "\xff\xfe not UTF-8 \xe3\x81",  // stray bytes and a character cut short are escaped
      "\xed\xa0\x80",                 // a surrogate is not UTF-8
  };
  for (const std::string& s : cases) {
    const std::string q = quotedBytes(s);
    EXPECT_EQ(q.find('\n'), std::string::npos) << q;
    std::string_view rest = q + " next";
    const std::string whole = q + " next";
    rest = whole;
    std::string back;
    // unquote takes the quoted string off the front of rest and leaves what follows, so the next
    // field can be read from there. An empty return means success.
    ASSERT_EQ(unquote(rest, back), "") << q;
    EXPECT_EQ(back, s) << q;
    EXPECT_EQ(rest, " next") << q;
  }
  EXPECT_EQ(quotedBytes("日本語"), "\"日本語\"");
  EXPECT_EQ(quotedBytes("\xff"), "\"\\xff\"");
}

// A backslash as the last character counts as a missing closing quote, not as an unknown escape,
// because the text ends before the escape is complete.
TEST(RecordingStrings, ABrokenStringSaysWhatIsWrong) {
  const std::pair<std::string, std::string> cases[] = {
      {"abc", "expected a string in double quotes"},
      {"\"abc", "a string without its closing quote"},
      {"\"abc\\", "a string without its closing quote"},
      {"\"a\\qb\"", "unknown escape \\q"},
      {"\"\\x4\"", "\\x must be followed by two hex digits"},
      {"\"\\xg0\"", "\\x must be followed by two hex digits"},
  };
  for (const auto& [text, error] : cases) {
    std::string_view rest = text;
    std::string out;
    EXPECT_EQ(unquote(rest, out), error) << text;
  }
}

// A step has three forms: whole microseconds ("16700" is 0.0167 s), a fraction of a second ("/60")
// and, where neither gives the same float, x with the float's bits. 0.1f is written "100000"
// although "/10" would fit too, so microseconds come first. 0.0123456 s is 12345.6 microseconds
// and needs the bits.
TEST(RecordingSteps, EveryStepReadsBackToTheSameFloatInItsShortestForm) {
  struct Case {
    float step;
    std::string text;  // empty: the eight hex digits of the float
  };
  const Case cases[] = {
      {1.0f / 60.0f, "/60"},
      {1.0f / 30.0f, "/30"},
      {0.0167f, "16700"},
      {0.1f, "100000"},
      {0.0f, "0"},
      {1.0f / 81.0f, "/81"},
      {0.0123456f, ""},
      {std::nextafter(1.0f / 60.0f, 1.0f), ""},
  };
  for (const Case& c : cases) {
    const std::string text = stepText(c.step);
    if (c.text.empty()) EXPECT_EQ(text.front(), 'x') << text;
    else EXPECT_EQ(text, c.text);
    auto back = parseStep(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(bitsOf(*back), bitsOf(c.step)) << text;
  }
  // Refused are a zero or missing divisor, too few or wrong hex digits, a sign, stray letters and
  // numbers with too many digits.
  for (const char* other : {"", "/0", "/", "x123", "x1234567g", "12a", "123456789", "-5", "/1234567"})
    EXPECT_FALSE(parseStep(other)) << other;
}

TEST(RecordingPoints, KeptToAQuarterPixelWithinTheFarthestPoint) {
  const std::pair<float, std::string> cases[] = {
      {360.0f, "360"},
      {10.1f, "10"},
      {10.13f, "10.25"},
      {12.5f, "12.5"},
      {-3.3f, "-3.25"},
      {-0.1f, "0"},
      {1e30f, "65536"},
      {-1e30f, "-65536"},
      {std::numeric_limits<float>::quiet_NaN(), "0"},
      {std::numeric_limits<float>::infinity(), "0"},
  };
  for (const auto& [v, text] : cases) {
    EXPECT_EQ(coordinateText(v), text) << v;
    auto back = parseFloat(text);
    ASSERT_TRUE(back) << text;
    // recordedCoordinate must give the very number that reading the text gives, or a live session
    // and its replay would see different points.
    EXPECT_EQ(*back, recordedCoordinate(v)) << text;
  }
}

// NaN is checked with isnan because it equals nothing, itself included. Refused texts include a
// decimal comma, a leading space and 1e99, which is too large for a float.
TEST(RecordingNumbers, FloatsAndHashesReadBackExactly) {
  for (float f : {0.1f, 1.0f / 3.0f, -2.5e-7f, 3.4e38f, 0.0f}) {
    auto back = parseFloat(floatText(f));
    ASSERT_TRUE(back) << floatText(f);
    EXPECT_EQ(bitsOf(*back), bitsOf(f)) << floatText(f);
  }
  EXPECT_TRUE(std::isnan(*parseFloat(floatText(std::nanf("")))));
  EXPECT_EQ(*parseFloat(floatText(-HUGE_VALF)), -HUGE_VALF);
  for (const char* bad : {"", "1,5", "0x10", "1e99", "abc", " 1"}) EXPECT_FALSE(parseFloat(bad)) << bad;

  for (std::uint64_t h : {std::uint64_t{0}, std::uint64_t{0xcbf29ce484222325ULL}, ~std::uint64_t{0}})
    EXPECT_EQ(parseHash(hashText(h)), h);
  // Hashes are padded to 16 digits, and parseHash takes exactly that many: 3 and 17 digits are
  // refused, so a hash cut short cannot pass for a smaller one.
  EXPECT_EQ(hashText(0xabcULL), "0000000000000abc");
  for (const char* bad : {"", "abc", "0123456789abcdeg", "0123456789abcdef0"}) EXPECT_FALSE(parseHash(bad)) << bad;
}

}  // namespace
}  // namespace escape
