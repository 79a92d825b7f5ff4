// Reading requests: where a head ends, its request line and fields, and the fields the static
// server acts on (Range, Accept-Encoding, If-None-Match, Connection).
#include "native/request_head.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace escape {
namespace {

// A length of 0 means the bytes hold no complete head, so input cut after the last field or at a
// lone carriage return gives 0. Blank lines ahead of a request line count towards the length: 4
// bytes of them before the 27-byte head give 31. The row with bare line feeds adds up to 15 + 8 +
// 1 = 24.
TEST(RequestHeadLength, MeasuresTheFirstHeadThroughItsBlankLine) {
  struct Case {
    std::string bytes;
    std::size_t length;
  };
  const std::string head = "GET / HTTP/1.1\r\nHost: a\r\n\r\n";
  const std::vector<Case> cases = {
      {"", 0},
      {"GET / HTTP/1.1\r\nHost: a\r\n", 0},
      {"GET / HTTP/1.1\r\nHost: a\r\n\r", 0},
      {head, head.size()},
      {head + "GET /next HTTP/1.1\r\n\r\n", head.size()},  // a pipelined request stays
      {"GET / HTTP/1.1\nHost: a\n\n", 24},                 // bare line feeds
      {"\r\n\r\n" + head, 4 + head.size()},               // blank lines before the request line
      {"\r\n\r\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(requestHeadLength(c.bytes), c.length);
  }
}

// The target stays raw, with its escape and query, for targetPath to decode. Fields are looked up
// in lower case whatever case the request used, blanks around a value go, and a repeated field is
// joined with a comma and a space in arrival order.
TEST(ReadRequestHead, ReadsTheRequestLineAndFields) {
  const HeadReading reading = readRequestHead(
      "\r\nGET /a%20b?x=1 HTTP/1.0\r\nHost: 127.0.0.1\r\nAccept-Encoding:  gzip, br \t\r\n"
      "X-Twice: one\r\nx-twice: two\r\nEmpty:\r\n\r\n");
  ASSERT_TRUE(reading.head) << reading.why;
  const RequestHead& head = *reading.head;
  EXPECT_EQ(head.method, "GET");
  EXPECT_EQ(head.target, "/a%20b?x=1");
  EXPECT_EQ(head.minorVersion, 0);
  EXPECT_EQ(head.field("host"), "127.0.0.1");
  EXPECT_EQ(head.field("accept-encoding"), "gzip, br");
  EXPECT_EQ(head.field("x-twice"), "one, two");
  // A field sent without a value reads as an empty string, while one that was not sent reads as
  // nullopt.
  EXPECT_EQ(head.field("empty"), "");
  EXPECT_EQ(head.field("range"), std::nullopt);
}

// 400 answers a malformed head and 505 a well-formed version whose major number is not 1. HTTP/1
// has no minor number and http/1.1 is in the wrong case, so both count as malformed. A folded
// continuation line is refused, not joined to the field before it.
TEST(ReadRequestHead, RefusesWhatIsNotAnHttp1Request) {
  struct Case {
    std::string head;
    int status;
  };
  const std::vector<Case> cases = {
      {"\r\n\r\n", 400},
      {"GARBAGE\r\n\r\n", 400},
      {"GET /\r\n\r\n", 400},
      {"GET  / HTTP/1.1\r\n\r\n", 400},
      {"GET / HTTP/1.1 extra\r\n\r\n", 400},
      {"G(T / HTTP/1.1\r\n\r\n", 400},
      {"GET / HTTP/1\r\n\r\n", 400},
      {"GET / http/1.1\r\n\r\n", 400},
      {"GET / HTTP/2.0\r\n\r\n", 505},
      {"GET / HTTP/0.9\r\n\r\n", 505},
      {"GET / HTTP/1.1\r\nNo colon here\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nBad Name: x\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\n: no name\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost: a\r\n  folded\r\n\r\n", 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head);
    const HeadReading reading = readRequestHead(c.head);
    EXPECT_FALSE(reading.head);
    EXPECT_EQ(reading.status, c.status);
    EXPECT_FALSE(reading.why.empty());
  }
}

// An absolute target loses its scheme and host, and becomes a single slash if no path follows. A
// cut or non-hexadecimal escape gives nullopt for the whole target. The NUL row passes its length
// of 5 because a plain literal would end at the NUL and expect 4 bytes.
TEST(TargetPath, DecodesThePathWithoutItsQuery) {
  struct Case {
    std::string target;
    std::optional<std::string> path;
  };
  const std::vector<Case> cases = {
      {"/", "/"},
      {"/Nokari/php/dataJson.txt?v=17", "/Nokari/php/dataJson.txt"},
      {"/a%20b%2Fc", "/a b/c"},
      {"/%E9%83%A8%E5%B1%8B", "/部屋"},
      {"/a+b", "/a+b"},
      {"/x#part", "/x"},
      {"/%2e%2e/up", "/../up"},  // decoded as it is: what it names is the file lookup's business
      {"/nul%00", std::string("/nul\0", 5)},
      {"http://127.0.0.1:8642/game.js?x", "/game.js"},
      {"HTTP://host", "/"},
      {"https://host?q", "/"},
      {"relative.txt", "relative.txt"},
      {"/bad%zz", std::nullopt},
      {"/cut%4", std::nullopt},
      {"/cut%", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(targetPath(c.target), c.path);
  }
}

// Tokens compare whole and without regard to case, after the blanks around them are dropped, so
// closed does not count as close.
TEST(ListHasToken, FindsATokenInACommaList) {
  EXPECT_TRUE(listHasToken("close", "close"));
  EXPECT_TRUE(listHasToken("Keep-Alive, Upgrade", "keep-alive"));
  EXPECT_TRUE(listHasToken(" upgrade ,CLOSE", "close"));
  EXPECT_FALSE(listHasToken("closed", "close"));
  EXPECT_FALSE(listHasToken("", "close"));
}

// Weights are whole thousandths, so q=0.125 becomes 125 and a coding listed without q gets 1000. A
// named coding decides over the wildcard wherever it stands: br;q=0 before the star gives 0, and
// gzip after *;q=0 gives 1000.
TEST(EncodingWeight, WeighsACodingAsAcceptEncodingDoes) {
  struct Case {
    std::string accept;
    std::string coding;
    int weight;
  };
  const std::vector<Case> cases = {
      {"gzip, deflate, br", "br", 1000},
      {"gzip, deflate, br", "gzip", 1000},
      {"deflate", "gzip", 0},
      {"", "gzip", 0},
      {"GZIP", "gzip", 1000},
      {"x-gzip", "gzip", 1000},
      {"gzip;q=0.5", "gzip", 500},
      {"gzip; q=0.125", "gzip", 125},
      {"gzip;Q=1.0", "gzip", 1000},
      {"gzip;q=0", "gzip", 0},
      {"gzip;q=0.000", "gzip", 0},
      {"gzip;q=2", "gzip", 0},     // unreadable weights accept nothing
      {"gzip;q=0.5x", "gzip", 0},
      {"*", "br", 1000},
      {"*;q=0.3", "br", 300},
      {"br;q=0, *", "br", 0},      // a coding named outweighs the wildcard
      {"*;q=0, gzip", "gzip", 1000},
      {"identity", "gzip", 0},
      {"gzipped", "gzip", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.accept + " / " + c.coding);
    EXPECT_EQ(encodingWeight(c.accept, c.coding), c.weight);
  }
}

// The W/ mark is ignored when comparing, and a star matches whatever the tag is. The quotes belong
// to the tag, so the same characters without them do not match.
TEST(MatchesAnyTag, ComparesEntityTagsWeakly) {
  struct Case {
    std::string ifNoneMatch;
    bool matches;
  };
  const std::string tag = "\"a1-b2\"";
  const std::vector<Case> cases = {
      {"\"a1-b2\"", true},
      {"W/\"a1-b2\"", true},
      {"\"old\", \"a1-b2\"", true},
      {"*", true},
      {"\"a1-b3\"", false},
      {"a1-b2", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ifNoneMatch);
    EXPECT_EQ(matchesAnyTag(c.ifNoneMatch, tag), c.matches);
  }
}

// Both ends of a Part are inclusive: of 100 bytes, bytes=95-500 is cut to 95..99, and the suffix
// form bytes=-5 also gives 95..99. A start at or past the size of a non-empty file is
// Unsatisfiable. A range that is malformed, reversed, multiple or too large for 64 bits gives
// Whole.
TEST(ChooseRange, AnswersOneByteRangeAndIgnoresTheRest) {
  using Kind = RangeChoice::Kind;
  struct Case {
    std::string range;
    std::uint64_t size;
    Kind kind;
    std::uint64_t first = 0;
    std::uint64_t last = 0;
  };
  const std::vector<Case> cases = {
      {"bytes=10-19", 100, Kind::Part, 10, 19},
      {"bytes=0-0", 100, Kind::Part, 0, 0},
      {"bytes=90-", 100, Kind::Part, 90, 99},
      {"bytes=95-500", 100, Kind::Part, 95, 99},
      {"bytes=99-99", 100, Kind::Part, 99, 99},
      {"bytes=-5", 100, Kind::Part, 95, 99},
      {"bytes=-500", 100, Kind::Part, 0, 99},
      {"Bytes=3-4", 100, Kind::Part, 3, 4},
      {"bytes=100-", 100, Kind::Unsatisfiable},
      {"bytes=100-200", 100, Kind::Unsatisfiable},
      {"bytes=-0", 100, Kind::Unsatisfiable},
      {"bytes=0-", 0, Kind::Whole},  // nothing to cut from an empty file
      {"bytes=20-10", 100, Kind::Whole},
      {"bytes=0-1,5-6", 100, Kind::Whole},
      {"bytes=0-1, 200-300", 100, Kind::Whole},
      {"items=0-5", 100, Kind::Whole},
      {"bytes=", 100, Kind::Whole},
      {"bytes=-", 100, Kind::Whole},
      {"bytes=abc", 100, Kind::Whole},
      {"bytes=1-2-3", 100, Kind::Whole},
      {"bytes=+1-2", 100, Kind::Whole},
      {"bytes=99999999999999999999-", 100, Kind::Whole},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range + " of " + std::to_string(c.size));
    const RangeChoice choice = chooseRange(c.range, c.size);
    EXPECT_EQ(choice.kind, c.kind);
    if (c.kind == Kind::Part) {
      EXPECT_EQ(choice.first, c.first);
      EXPECT_EQ(choice.last, c.last);
    }
  }
}

}  // namespace
}  // namespace escape
