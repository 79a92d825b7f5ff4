// The data document's reader and the download task: what is stored, in which order, and how
// every failure ends as a status.
#include <cstdio>
#include <gtest/gtest.h>

#include "data/connection_code.h"
#include "data/data_code.h"
#include "data/url_add_time_stump.h"
#include "document_fixture.h"
#include "game_world.h"
#include "platform/task.h"

namespace escape::testing {
namespace {

const std::string kUrl = "http://127.0.0.1:8642/Nokari/php/dataJson.txt";

// d refers to state inside g's world, so each check sees what applyDocument has just stored. g has
// to stay declared before d, because members are initialised in that order.
struct Reader : ::testing::Test {
  GameWorld g;
  DataCode::Statics& d = DataCode::statics(*g.world);
  bool apply(const nlohmann::ordered_json& doc) { return ConnectionCode::applyDocument(*g.world, doc.dump()); }
  bool apply(const std::string& text) { return ConnectionCode::applyDocument(*g.world, text); }
};

TEST_F(Reader, FullDocumentFillsTheTables) {
  ASSERT_TRUE(apply(validDocument()));
  EXPECT_EQ(DataCode::getDataHint_HINT1(*g.world, 3), "ヒント3-1");
  // Row 31 is the last one a document must supply, so this shows the reader got to the end of the
  // hints.
  EXPECT_EQ(DataCode::getDataHint_INDEX(*g.world, 31), 31);
  EXPECT_EQ(d.ANDROID_STORE_URL, "https://store.example/android");
  EXPECT_EQ(d.LOCAL_PUSH_LONG, "そろそろ脱出しませんか");
  EXPECT_EQ(d.TRAP_CENTER_COUNT, 6);
  EXPECT_FLOAT_EQ(d.TRAP_TIME, 0.75f);
  EXPECT_EQ(d.INTERSTITIAL_COUNT, 12);
  EXPECT_EQ(d.COMING_SOON, 1);
}

// Rows are stored one by one as they are read, not all together at the end. Removing the last one
// therefore leaves rows 0 to 30 filled, row 31 blank and everything read after the hints at its
// default.
TEST_F(Reader, MissingElement31FailsWithRowsBeforeItKept) {
  auto doc = validDocument();
  doc["Hints"].erase("element31");
  EXPECT_FALSE(apply(doc));
  EXPECT_EQ(DataCode::getDataHint_HINT2(*g.world, 30), "ヒント30-2");
  EXPECT_EQ(DataCode::getDataHint_HINT0(*g.world, 31), "");
  EXPECT_EQ(d.ANDROID_STORE_URL, "https://example.com/store/android") << "the keys after Hints were not reached";
}

TEST_F(Reader, ValuesStoredBeforeTheFailingKeyStay) {
  auto doc = validDocument();
  // The key exists but its text is no integer, so the reader stops here with the store address,
  // trap values and review count already taken.
  doc["android_osusume"] = "x";
  EXPECT_FALSE(apply(doc));
  EXPECT_EQ(d.ANDROID_STORE_URL, "https://store.example/android");
  EXPECT_EQ(d.TRAP_CENTER_COUNT, 6);
  EXPECT_FLOAT_EQ(d.TRAP_TIME, 0.75f);
  EXPECT_EQ(d.REVIEW_TO_HINT_COUNT, 4);
  EXPECT_EQ(d.OSUSUME, 1) << "the failing key and those after it keep their values";
  // The full document would set this to 1, so 0 shows that reading stopped before it.
  EXPECT_EQ(d.COMING_SOON, 0);
}

// The value has to be a JSON string even where a number is meant: 1.5 in quotes passes and the
// bare number fails. The whole text must convert, so a decimal comma, an empty text or 7.0 for an
// integer is refused, as is 99999999999, which does not fit 32 bits. A count of -1 is well formed
// and passes here; bringing it into range is a separate step.
TEST_F(Reader, EachValueMustBeAStringOfItsKind) {
  struct Case {
    const char* key;
    nlohmann::ordered_json value;
    bool ok;
  } cases[] = {
      {"android_tarp_time", "1.5", true},
      {"android_tarp_time", 1.5, false},
      {"android_tarp_time", "1,5", false},
      {"android_tarp_time", "", false},
      {"android_tarp_time", "nan", false},
      {"android_trap_center_count", "7", true},
      {"android_trap_center_count", "-1", true},
      {"android_trap_center_count", "7.0", false},
      {"android_trap_center_count", "99999999999", false},
      {"android_trap_center_count", 7, false},
      {"android_osusume", "x", false},
      {"social_message", 5, false},
      {"local_push_short", nullptr, false},
      {"Hints", "none", false},
  };
  for (const auto& c : cases) {
    // Each case changes a fresh valid document, so a refusal can come only from the one value
    // replaced.
    auto doc = validDocument();
    doc[c.key] = c.value;
    EXPECT_EQ(apply(doc), c.ok) << c.key << " = " << c.value.dump();
  }
  // The table checks only the verdict; this last document shows that an accepted decimal is also
  // the value stored.
  auto doc = validDocument();
  doc["android_tarp_time"] = "1.5";
  ASSERT_TRUE(apply(doc));
  EXPECT_FLOAT_EQ(d.TRAP_TIME, 1.5f);
}

// The counts the game compares as count - 1 and counts up to are kept inside 0 to a million, each
// change a log line; the flags take any value, having no sums.
TEST_F(Reader, CountsAreBroughtIntoARangeTheGamesSumsSurvive) {
  using Field = std::int32_t DataCode::Statics::*;
  // A pointer to member lets each row name the field it checks, read below as d.*c.field. The rows
  // sit on both sides of the limits: 1000000 is stored silently, while 1000001 becomes 1000000
  // with a log line. The lowest 32-bit value is written as -2147483647 - 1 because 2147483648 does
  // not fit an int before the minus is applied.
  const struct {
    const char* key;
    const char* text;
    Field field;
    std::int32_t stored;
    bool logged;
  } cases[] = {
      {"android_trap_center_count", "-2147483648", &DataCode::Statics::TRAP_CENTER_COUNT, 0, true},
      {"android_trap_center_count", "0", &DataCode::Statics::TRAP_CENTER_COUNT, 0, false},
      {"android_trap_center_count_rand", "2147483647", &DataCode::Statics::TRAP_CENTER_COUNT_RAND, 1'000'000, true},
      {"android_trap_reflesh_count", "-1", &DataCode::Statics::TRAP_REFLESH_COUNT, 0, true},
      {"android_interstitial_count", "1000001", &DataCode::Statics::INTERSTITIAL_COUNT, 1'000'000, true},
      {"android_interstitial_count", "1000000", &DataCode::Statics::INTERSTITIAL_COUNT, 1'000'000, false},
      {"android_review_to_hint_count", "-2147483648", &DataCode::Statics::REVIEW_TO_HINT_COUNT, 0, true},
      {"android_osusume", "2147483647", &DataCode::Statics::OSUSUME, 2147483647, false},
      {"android_ignore_banner", "-2147483648", &DataCode::Statics::IGNORE_BANNER, -2147483647 - 1, false},
  };
  for (const auto& c : cases) {
    auto doc = validDocument();
    doc[c.key] = c.text;
    // All cases share one world and its log, so the lines are counted before each document and
    // only the growth is checked.
    const std::size_t before = g.world->log().lines().size();
    // A count out of range is corrected, not refused: the document must still be accepted.
    ASSERT_TRUE(apply(doc)) << c.key << " = " << c.text;
    EXPECT_EQ(d.*c.field, c.stored) << c.key << " = " << c.text;
    const auto& lines = g.world->log().lines();
    if (c.logged) {
      ASSERT_EQ(lines.size(), before + 1) << c.key << " = " << c.text;
      EXPECT_EQ(lines.back(), "data document: " + std::string(c.key) + " is " + c.text + "; using " +
                                  std::to_string(c.stored));
    } else {
      EXPECT_EQ(lines.size(), before) << c.key << " = " << c.text << ": " << lines.back();
    }
  }
}

// The centre trap takes every touch until its close button shows after android_tarp_time: the
// delay is kept inside 0 to 10 s, each change a log line, so that no document holds the player.
TEST_F(Reader, TheTrapsDelayIsKeptShortEnoughToCloseTheTrap) {
  // The limits themselves, 0 and 10, pass without a log line, so only a value that really changes
  // is reported: 10.5 becomes 10 and is logged, 10 is not.
  const struct {
    const char* text;
    float stored;
    bool logged;
  } cases[] = {
      {"1e9", 10, true}, {"10.5", 10, true}, {"-3", 0, true}, {"10", 10, false}, {"0", 0, false}, {"0.25", 0.25f, false},
  };
  for (const auto& c : cases) {
    auto doc = validDocument();
    doc["android_tarp_time"] = c.text;
    const std::size_t before = g.world->log().lines().size();
    ASSERT_TRUE(apply(doc)) << c.text;
    EXPECT_FLOAT_EQ(d.TRAP_TIME, c.stored) << c.text;
    const auto& lines = g.world->log().lines();
    if (c.logged) {
      ASSERT_EQ(lines.size(), before + 1) << c.text;
      char used[32];
      // %g writes 10 as "10", the form the log line uses; std::to_string would give "10.000000"
      // and the comparison would fail.
      std::snprintf(used, sizeof used, "%g", static_cast<double>(c.stored));
      EXPECT_EQ(lines.back(), std::string("data document: android_tarp_time is ") + c.text + "; using " + used);
    } else {
      EXPECT_EQ(lines.size(), before) << c.text;
    }
  }
}

// A text of the document longer than 4 KB is cut at a character's end, with a log line naming it.
TEST_F(Reader, TextsAreCutAtTheirLimitAtACharactersEnd) {
  std::string hint;
  // This character takes 3 bytes in UTF-8. The limit of 4096 bytes falls inside one, since 1365
  // characters fill 4095 bytes and the next would end at 4098, so the cut has to step back to
  // 4095.
  for (int i = 0; i < 2000; ++i) hint += "あ";  // 6000 bytes
  // 10 bytes of prefix and 400000 letters make the 400010 bytes named in the log line. Every
  // character is one byte here, so the cut lands exactly on 4096.
  const std::string address = "https://x/" + std::string(400'000, 'a');
  // Exactly at the limit: it must be kept whole and cause no log line.
  const std::string fits(4096, 'm');
  auto doc = validDocument();
  doc["Hints"]["element3"]["HINT1"] = hint;
  doc["android_store_url"] = address;
  doc["social_message"] = fits;
  // Kept as a signed difference because it is added to an iterator below.
  const auto before = static_cast<std::ptrdiff_t>(g.world->log().lines().size());
  ASSERT_TRUE(apply(doc));
  const std::string cut = DataCode::getDataHint_HINT1(*g.world, 3);
  EXPECT_EQ(cut, hint.substr(0, 4095)) << "1365 whole characters";
  EXPECT_EQ(d.ANDROID_STORE_URL, address.substr(0, 4096));
  EXPECT_EQ(d.SOCIAL_MESSAGE, fits);
  const auto& lines = g.world->log().lines();
  // The whole list of new lines is compared, so their order counts too: the hint is read before
  // the store address. A third line, for the text that just fits, would also fail the test.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + before, lines.end()),
            (std::vector<std::string>{"data document: Hints.element3.HINT1 is 6000 bytes long; kept its first 4095",
                                      "data document: android_store_url is 400010 bytes long; kept its first 4096"}));
}

// Each of the four keys is tried twice, once absent and once holding a number, because either
// fault must reject the whole document and not just leave that hint blank.
TEST_F(Reader, ElementsNeedAllFourStrings) {
  for (const char* key : {"INDEX", "HINT0", "HINT1", "HINT2"}) {
    auto doc = validDocument();
    doc["Hints"]["element7"].erase(key);
    EXPECT_FALSE(apply(doc)) << key;
    doc = validDocument();
    doc["Hints"]["element7"][key] = 3;
    EXPECT_FALSE(apply(doc)) << key;
  }
  auto doc = validDocument();
  // The element itself must be an object; a plain string in its place is refused as well.
  doc["Hints"]["element5"] = "flat";
  EXPECT_FALSE(apply(doc));
  doc = validDocument();
  // This element lacks its hint texts and would be refused as one of the first 32, so accepting it
  // shows that it is not even looked at.
  doc["Hints"]["element32"] = {{"INDEX", "32"}};  // more elements are ignored
  doc["extra"] = {1, 2, 3};                        // as are other keys
  EXPECT_TRUE(apply(doc));
}

TEST_F(Reader, BackslashesAreRemovedBeforeParsing) {
  auto doc = validDocument();
  // The C++ literal is the four characters a, backslash, n, b. Writing it as JSON doubles the
  // backslash, and the reader drops both before parsing, so the n stays behind as a plain letter.
  doc["Hints"]["element0"]["HINT0"] = "a\\nb";
  std::string text = doc.dump();  // the four characters a, backslash, n, b arrive escaped as a\\nb
  ASSERT_NE(text.find("a\\\\nb"), std::string::npos);
  ASSERT_TRUE(apply(text));
  EXPECT_EQ(DataCode::getDataHint_HINT0(*g.world, 0), "anb");
  std::string slashes = validDocument().dump();
  // The search text includes the closing quote, which fixes the end of the value, but only the 25
  // characters before it are replaced, so the string stays closed. Escaped slashes must read the
  // same as plain ones.
  slashes.replace(slashes.find("https://store.example/ios\""), 25, "https:\\/\\/store.example\\/ios");
  ASSERT_TRUE(apply(slashes));
  EXPECT_EQ(d.IOS_STORE_URL, "https://store.example/ios");
}

// An author cannot write \n (backslashes go), so a line break typed into a text is kept as one;
// a tab too. Outside strings they are plain white space; other control characters stay errors.
TEST_F(Reader, RawLineBreaksAndTabsInsideStringsAreKept) {
  // All three styles of line break, CR LF, CR alone and LF alone, come out as a single LF.
  struct Case {
    const char* typed;
    const char* read;
  } cases[] = {{"a\nb", "a\nb"}, {"a\r\nb", "a\nb"}, {"a\rb", "a\nb"}, {"a\tb", "a\tb"}, {"a\n\n", "a\n\n"}};
  for (const auto& c : cases) {
    // With an indent, a space follows each colon, which is why the text searched for below has
    // one.
    std::string text = validDocument().dump(1);  // one key a line: line breaks between strings too
    const std::string hint = "\"HINT0\": \"";
    std::size_t at = text.find(hint);
    ASSERT_NE(at, std::string::npos);
    std::size_t end = text.find('"', at + hint.size());
    // The characters are spliced into the finished text because the JSON library would write them
    // as escapes, and then no raw break would reach the reader. The first HINT0 found belongs to
    // row 0, the row checked below.
    text.replace(at + hint.size(), end - at - hint.size(), c.typed);
    EXPECT_TRUE(apply(text)) << c.read;
    EXPECT_EQ(DataCode::getDataHint_HINT0(*g.world, 0), c.read);
  }
  std::string bell = validDocument().dump();
  // Five characters in is just after the scheme's letters, so the bell lies inside a string and
  // not between tokens.
  bell.insert(bell.find("https://store.example/ios") + 5, "\x07");
  EXPECT_FALSE(apply(bell)) << "a bell inside a string is still not a document";
}

TEST_F(Reader, TextsThatAreNotADocumentFail) {
  // Five thousand arrays opened and never closed: a reader that calls itself for every level must
  // come back with a failure, not run out of stack.
  std::string deep(5000, '[');
  std::string nested = "{\"Hints\":" + std::string(3000, '{');
  // Besides plain non-JSON, the list has valid JSON whose top level is not an object, a document
  // cut off after 500 bytes, bytes that are not UTF-8, and an HTML error page of the kind a server
  // may send in place of the data.
  const std::string cases[] = {"",
                               "not json",
                               "[1, 2]",
                               "\"a string\"",
                               validDocument().dump().substr(0, 500),
                               deep,
                               nested,
                               std::string("{\"Hints\":{},\"x\":\"\xff\xfe\"}"),
                               "<html><body>404</body></html>"};
  // Only the first 40 characters go into a failure message, as the nested cases run to thousands.
  for (const auto& text : cases) EXPECT_FALSE(apply(text)) << text.substr(0, 40);
}

// Mutated documents from a fixed seed: each one is read to a verdict, never a crash.
TEST_F(Reader, MutatedDocumentsAlwaysEndInAStatus) {
  // Every round starts again from this text, so damage does not add up over rounds, though the
  // world that receives the documents is shared by them all.
  const std::string base = validDocument().dump();
  Random rng(12345);
  // The letters are mostly JSON's own punctuation and digits, which makes near-valid documents
  // likelier than random bytes would. The last ones are the separate bytes of a three-byte
  // character and a byte that UTF-8 never uses, so broken sequences turn up too.
  const char alphabet[] = "{}[]\":,\\0123456789.-eE \xe3\x81\x82\xff";
  int passed = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string text = base;
    int edits = rng.range(1, 6);
    for (int e = 0; e < edits; ++e) {
      auto at = static_cast<std::size_t>(rng.range(0, static_cast<int>(text.size())));
      switch (rng.range(0, 4)) {
        case 0: text.erase(at, static_cast<std::size_t>(rng.range(1, 40))); break;
        case 1: text.insert(at, 1, alphabet[rng.range(0, sizeof alphabet - 1)]); break;
        // Erasing, inserting and taking a substring all accept a position equal to the text's
        // length; overwriting a character does not, hence the check.
        case 2: if (at < text.size()) text[at] = alphabet[rng.range(0, sizeof alphabet - 1)]; break;
        default: text.insert(at, text.substr(at, static_cast<std::size_t>(rng.range(1, 200)))); break;
      }
    }
    passed += apply(text) ? 1 : 0;
  }
  EXPECT_LT(passed, 3000);  // most mutations break the document; what matters is that none crashed
}

TEST(UrlStamp, AppendsTheLocalTimeAsAQueryParameter) {
  GameWorld g;
  // Month, day, hour, minute and second all have one digit here, so the expected stamp shows each
  // padded to two. The second time set below has two digits throughout.
  g.clock.set({2026, 3, 4, 5, 6, 7});
  EXPECT_EQ(URLAddTimeStump::urlAddTimeStump(*g.world, "http://a/b"), "http://a/b?t=20260304050607");
  // An address that already has a query gets the stamp joined with an ampersand instead of a
  // second question mark.
  EXPECT_EQ(URLAddTimeStump::urlAddTimeStump(*g.world, "http://a/b?x=1"), "http://a/b?x=1&t=20260304050607");
  g.clock.set({2026, 12, 31, 23, 59, 59});
  EXPECT_EQ(URLAddTimeStump::urlAddTimeStump(*g.world, ""), "?t=20261231235959");
}

// ---- the download task through the loading screen

struct Download : ::testing::Test {
  // Only the controller of state 1000, the loading screen, is listed as real; conn and hub refer
  // to state inside this world and must be declared after it.
  GameWorld g{{.realControllers = {1000}}};
  ConnectionCode::Statics& conn = ConnectionCode::statics(*g.world);
  MainProcessCode::Statics& hub = g.hubState();
  // Looked up afresh on each call, since the loading screen's objects are expected only once a
  // first frame has run. The tests therefore call g.frame() before using it.
  GameObject* popup() { return g.world->find("prefabResourceBase/popupError"); }
  // Frames until the loading screen has settled (left for the title, or shows its popup).
  void runUntilSettled(int maxFrames) {
    // Stops at the first frame that shows the popup (sub-state 3), leaves state 1000 or asks for
    // another state. Stopping on the request is what lets tests read change_state itself. Running
    // out of frames is not reported here, so each test has to check the outcome.
    for (int i = 0; i < maxFrames && hub.sub_state != 3 && hub.main_state == 1000 && hub.change_state == 0; ++i)
      g.frame();
  }
};

TEST_F(Download, NeverStartsBeforeTwoSecondsAndLeavesAfterThem) {
  // The answer is set up before the first frame, so that it is ready whenever the request is made.
  g.http.respond(kUrl, validDocument().dump());
  g.frame();
  EXPECT_EQ(hub.main_state, 1000);
  ASSERT_NE(g.world->find("prefabResourceBase"), nullptr);
  EXPECT_FALSE(popup()->activeSelf());
  // With the frame above this makes 120 frames, and still nothing may have been requested.
  g.frames(119);
  EXPECT_TRUE(g.http.requests().empty()) << "no download before two seconds";
  runUntilSettled(600);
  ASSERT_EQ(g.http.requests().size(), 1u);
  EXPECT_EQ(g.http.requests()[0], kUrl);
  EXPECT_EQ(hub.change_state, 2000);
  EXPECT_GE(g.world->clock().time, 2.0);
  // The status goes back to its idle value once the result has been used, after a success as after
  // a failure, so success is seen from the state asked for and from the stored data.
  EXPECT_EQ(conn.connection_status, ConnectionCode::CONNECTION_NULL);
  EXPECT_EQ(DataCode::statics(*g.world).TRAP_CENTER_COUNT, 6);
  // The count is drawn at random, so only its range can be checked here; the test with a range of
  // 0 checks an exact value.
  EXPECT_GE(hub.trap_count, 0);
  EXPECT_LE(hub.trap_count, 2);
}

TEST_F(Download, FailuresShowThePopupWhoseCloseButtonQuits) {
  g.http.respondStatus(kUrl, 404);
  g.frame();
  runUntilSettled(600);
  // An assertion, because the taps below mean something only while the popup is up.
  ASSERT_EQ(hub.sub_state, 3);
  EXPECT_TRUE(popup()->activeInHierarchy());
  EXPECT_EQ(conn.connection_status, ConnectionCode::CONNECTION_NULL);
  // The overlay is part of the popup too, so this shows that the tap has to hit the button and not
  // just the popup.
  g.tap(*g.world->find("prefabResourceBase/popupError/overlay_back"));
  g.frames(5);
  EXPECT_FALSE(g.app.quitRequested()) << "taps beside the close button do nothing";
  g.tap(*g.world->find("prefabResourceBase/popupError/INPUT_BUTTON_CLOSE"));
  EXPECT_TRUE(g.app.quitRequested());
  // Quitting goes through the app alone: the hub is not sent to another state.
  EXPECT_EQ(hub.main_state, 1000);
}

// A document the reader rejects ends on the error popup, as a failed download does.
TEST_F(Download, ARejectedDocumentShowsThePopup) {
  std::string broken = validDocument().dump();
  // The control character goes inside a string of an otherwise valid document. The server's answer
  // itself succeeds, so the popup can come only from the reader's refusal.
  broken.insert(broken.find("https://store.example/ios") + 5, "\x01");
  g.http.respond(kUrl, broken);
  g.frame();
  runUntilSettled(600);
  EXPECT_EQ(hub.sub_state, 3);
  EXPECT_TRUE(popup()->activeInHierarchy());
}

TEST_F(Download, ATypedLineBreakInAHintIsReadAndTheTitleFollows) {
  std::string text = validDocument().dump();
  // 9 is the length of the key, colon and opening quote, so the text lands at the very start of
  // the first hint. This document is written without indent and has no space after the colon.
  text.insert(text.find("\"HINT0\":\"") + 9, "一行目\n");
  g.http.respond(kUrl, text);
  g.frame();
  runUntilSettled(600);
  EXPECT_EQ(hub.change_state, 2000) << "read, and on to the title";
  // rfind with position 0 looks only at the start of the string, so this asks whether the hint
  // begins with the typed line; the original hint still follows it.
  EXPECT_EQ(DataCode::getDataHint_HINT0(*g.world, 0).rfind("一行目\n", 0), 0u);
}

TEST_F(Download, AServerThatNeverAnswersTimesOutAfterTwentySeconds) {
  g.http.neverAnswer(kUrl);
  g.frame();
  // The opening wait is played out first, so that the clock reading below is taken close to the
  // start of the request and the twenty seconds are measured from there.
  g.frames(120);
  double started = g.world->clock().time;
  // The limit of 1800 frames only keeps a request that never times out from hanging the test.
  runUntilSettled(60 * 30);
  EXPECT_TRUE(g.world->log().contains("www Timeout"));
  EXPECT_EQ(hub.sub_state, 3);
  EXPECT_GE(g.world->clock().time - started, 20.0);
  // Allows 0.2 s for the frames around the start of the request and the end of the wait.
  EXPECT_LT(g.world->clock().time - started, 20.2);
  EXPECT_EQ(g.http.inFlight(), 0) << "the request is released when the task ends";
}

TEST_F(Download, TrapCountIsZeroWhenItsRandomRangeIsZero) {
  auto doc = validDocument();
  // Only the random part is set to 0. Loading must still finish and go on to the title, with no
  // trap count added by chance.
  doc["android_trap_center_count_rand"] = "0";
  g.http.respond(kUrl, doc.dump());
  g.frame();
  runUntilSettled(600);
  EXPECT_EQ(hub.change_state, 2000);
  EXPECT_EQ(hub.trap_count, 0);
}

}  // namespace
}  // namespace escape::testing

namespace escape::testing {
namespace {

// The document the local data server ships is one the game can read, with real hints for
// every stage that exists.
TEST(ShippedDocument, ReadsWholeWithHintsForEveryStage) {
  // Opened as binary so that line ends reach the reader exactly as a server would send them.
  std::ifstream in(std::string(ESCAPE_SERVER_DIR) + "/Nokari/php/dataJson.txt", std::ios::binary);
  // A missing file stops the test here, where it would otherwise look like a rejected document.
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str().find('\\'), std::string::npos) << "the game strips backslashes: the document has none";
  GameWorld g;
  ASSERT_TRUE(ConnectionCode::applyDocument(*g.world, text.str()));
  for (int s = 0; s <= 15; ++s) {
    // The stored index must equal the row's own number, which catches hints that were pasted under
    // the wrong element.
    EXPECT_EQ(DataCode::getDataHint_INDEX(*g.world, s), s);
    EXPECT_FALSE(DataCode::getDataHint_HINT0(*g.world, s).empty()) << s;
    EXPECT_FALSE(DataCode::getDataHint_HINT1(*g.world, s).empty()) << s;
    EXPECT_FALSE(DataCode::getDataHint_HINT2(*g.world, s).empty()) << s;
  }
  // Row 16 is there, as the reader demands, but blank. Once hints for another stage are written
  // this fails, a reminder to extend the loop above.
  EXPECT_EQ(DataCode::getDataHint_HINT0(*g.world, 16), "");
  EXPECT_NE(DataCode::statics(*g.world).SOCIAL_MESSAGE.find("<url>"), std::string::npos);
}

}  // namespace
}  // namespace escape::testing

namespace escape::testing {
namespace {

// Only the exact setting https changes the scheme; another word, such as ftp, falls back to http.
// The default port belongs to the default host, so giving a host of one's own drops it.
TEST(DataEndpoint, IsHttpUnlessTheSchemeSettingSaysHttps) {
  struct Case {
    std::map<std::string, std::string, std::less<>> settings;
    std::string url;
  } cases[] = {
      {{}, "http://127.0.0.1:8642/Nokari/php/dataJson.txt"},
      {{{"data_host", "example.com"}}, "http://example.com/Nokari/php/dataJson.txt"},
      {{{"data_host", "example.com"}, {"data_scheme", "https"}}, "https://example.com/Nokari/php/dataJson.txt"},
      {{{"data_host", "example.com"}, {"data_scheme", "ftp"}}, "http://example.com/Nokari/php/dataJson.txt"},
  };
  for (const auto& c : cases) {
    // Settings are handed over when a world is made, so each case needs a new one.
    GameWorld g({.settings = c.settings});
    EXPECT_EQ(ConnectionCode::API_OUT_DATA(*g.world), c.url);
  }
}

}  // namespace
}  // namespace escape::testing
