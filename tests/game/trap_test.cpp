// The trap counters over a run of popups: which traps are centre traps, when the bottom
// rectangle is renewed, the interstitial every tenth normal trap, and the pause reminders.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>

#include "data/connection_code.h"
#include "data/data_code.h"
#include "document_fixture.h"
#include "game_world.h"
#include "input/input_code.h"
#include "platform/draw_list.h"

namespace escape::testing {
namespace {

// Drives the hub's showTrap and hideTrap and checks the trap counters against the plugin messages
// each call leaves behind. A test marks the end of the message list, acts, and compares what was
// added since; the order of messages counts wherever whole lists are compared. The counters and
// the game's settings are references into the running world, so a test sets up a situation by
// writing them directly before the next show. The later tests build a world of their own and read
// its journal for suspend reminders, shared text and pictures, and progress analytics.
struct Traps : ::testing::Test {
  // Must stay the first member: the two references below are initialised from it, and members are
  // built in declaration order.
  GameWorld g;
  MainProcessCode::Statics& s = g.hubState();
  DataCode::Statics& d = DataCode::statics(*g.world);
  void SetUp() override { g.frame(); }
  std::size_t mark() { return g.messages().size(); }
  // Returns a copy, so a result stays as it was while later calls add messages.
  std::vector<std::string> since(std::size_t at) {
    auto m = g.messages();
    return {m.begin() + static_cast<std::ptrdiff_t>(at), m.end()};
  }
  // One modal moment: shown, a second passes, hidden.
  void moment() {
    // The second of frames outlasts the half-second delay of a centre trap, so its close button is
    // up by the time it is tapped. A centre trap ends with that tap and the hide after it does
    // nothing; a normal trap ends with the hide.
    g.hub().showTrap();
    g.frames(60);
    if (s.trap_center_flag) g.tap(*s.objectTrapCenterBase->find("anim/base/INPUT_BUTTON_AD_CLOSE"));
    g.hub().hideTrap();
  }
};

TEST_F(Traps, FirstFourAreNormalAndTheFifthIsACentreTrap) {
  // A fixed start makes the fifth show the centre trap; from a higher count it would come sooner.
  s.trap_count = 0;
  std::vector<int> counts;
  std::vector<int> renewedAt;
  for (int i = 1; i <= 4; ++i) {
    auto at = mark();
    g.hub().showTrap();
    EXPECT_FALSE(s.trap_center_flag) << i;
    EXPECT_EQ(since(at), (std::vector<std::string>{"AdMobSmartBannerCode show 1", "AdMobBannerCode hide"}));
    at = mark();
    g.hub().hideTrap();
    auto m = since(at);
    // Renewal is recognised by banner 1 being destroyed during the hide. It happens on every
    // second normal trap here, hence 2 and 4.
    if (std::find(m.begin(), m.end(), "AdMobSmartBannerCode destroy 1") != m.end()) renewedAt.push_back(i);
    counts.push_back(s.trap_count);
  }
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(renewedAt, (std::vector<int>{2, 4}));
  g.hub().showTrap();
  EXPECT_TRUE(s.trap_center_flag);
  EXPECT_FALSE(s.objectTrapCenterBase->activeSelf());
  // At 60 frames a second, 29 frames are 0.483 s and 31 are 0.517 s, so the two checks sit on
  // either side of the delay without depending on how the float countdown rounds at frame 30.
  g.frames(29);
  EXPECT_FALSE(s.objectTrapCenterBase->activeSelf());
  g.frames(2);  // 0.5 s after the show
  EXPECT_TRUE(s.objectTrapCenterBase->activeSelf());
}

TEST_F(Traps, ClosingACentreTrapRenewsTheCentreRectangle) {
  // Four traps already counted, so the next show is the centre trap; other tests here use the same
  // shortcut.
  s.trap_count = 4;
  g.hub().showTrap();
  g.frames(40);
  auto at = mark();
  g.tap(*s.objectTrapCenterBase->find("anim/base/INPUT_BUTTON_AD_CLOSE"));
  // The ordinary banner returns first, then the centre rectangle is hidden, destroyed and loaded
  // again, which leaves a new one ready for the next centre trap.
  EXPECT_EQ(since(at), (std::vector<std::string>{"AdMobBannerCode show", "AdMobSmartBannerCode hide 0",
                                                 "AdMobSmartBannerCode destroy 0", "AdMobSmartBannerCode init 0"}));
  EXPECT_FALSE(s.trap_center_flag);
  EXPECT_FALSE(s.trap_flag);
  // The count starts over at a low value instead of going on from 5; either 0 or 1 is accepted.
  EXPECT_GE(s.trap_count, 0);
  EXPECT_LE(s.trap_count, 1);
  at = mark();
  g.hub().hideTrap();  // the overlay that started it goes later: nothing more happens
  EXPECT_TRUE(since(at).empty());
}

TEST_F(Traps, ACentreTrapBlocksEverythingBelowIt) {
  s.trap_count = 4;
  // The hint check raises a trap of its own, which the count of 4 turns into a centre trap lying
  // over it.
  g.hub().showHintCheck();
  g.frames(40);
  ASSERT_TRUE(s.trap_center_flag);
  auto& in = InputCode::statics(*g.world).input_status;
  // Posted in slot 1, which the input layer never writes, so the OK stays there until some screen
  // takes it. Finding it unchanged after the frame shows that none did.
  in[1] = InputCode::INPUT_BUTTON_OK;
  g.frame();
  EXPECT_TRUE(s.hint_check_flag) << "the hint check below takes no OK";
  EXPECT_EQ(in[1], InputCode::INPUT_BUTTON_OK);
}

TEST_F(Traps, ShowingTwiceChangesNothingTheSecondTime) {
  g.hub().showTrap();
  auto at = mark();
  // A second show that was not ignored would count the same trap twice and bring the interstitial
  // early.
  int count = s.interstitial_count;
  g.hub().showTrap();
  EXPECT_TRUE(since(at).empty());
  EXPECT_EQ(s.interstitial_count, count);
}

TEST_F(Traps, EveryTenthNormalTrapShowsTheInterstitial) {
  s.trap_count = 0;
  // Twenty traps cannot reach 1000, so no centre trap drops out of the interstitial's count.
  d.TRAP_CENTER_COUNT = 1000;  // only normal traps here
  std::vector<int> shownAt;
  for (int i = 1; i <= 20; ++i) {
    auto at = mark();
    moment();
    auto m = since(at);
    if (std::find(m.begin(), m.end(), "AdMobInterstitialCode show") != m.end()) shownAt.push_back(i);
  }
  EXPECT_EQ(shownAt, (std::vector<int>{10, 20}));
  // The count goes back to 0 when the interstitial shows, so after the twentieth trap it has just
  // been reset.
  EXPECT_EQ(s.interstitial_count, 0);
}

TEST_F(Traps, CentreTrapsLeaveTheInterstitialCountAlone) {
  d.TRAP_CENTER_COUNT = 1;  // every trap a centre trap
  // A start other than 0 lets the test notice a reset as well as an increment.
  s.interstitial_count = 3;
  for (int i = 0; i < 3; ++i) moment();
  EXPECT_EQ(s.interstitial_count, 3);
}

// Counts from a document at the ends of the int range: the traps go on counting as the smallest
// and the largest sensible counts make them, with no sum overflowing on the way.
TEST_F(Traps, CountsAtTheEndsOfTheIntRangeKeepTheTrapsCounting) {
  const char* kMin = "-2147483648";
  const char* kMax = "2147483647";
  const struct {
    const char* name;
    const char *center, *rand, *reflesh, *interstitial;
    // What each of the six traps must do. In the first case the interstitial count is at its
    // lowest too, yet none shows, because centre traps do not advance that count.
    bool everyCentre, everyInterstitial, everyRenewal;
  } cases[] = {
      {"lowest counts", kMin, kMin, kMin, kMin, true, false, false},
      {"lowest, but never a centre trap", kMax, kMax, kMin, kMin, false, true, true},
      {"highest counts", kMax, kMax, kMax, kMax, false, false, false},
  };
  for (const auto& c : cases) {
    auto doc = validDocument();
    doc["android_trap_center_count"] = c.center;
    doc["android_trap_center_count_rand"] = c.rand;
    doc["android_trap_reflesh_count"] = c.reflesh;
    doc["android_interstitial_count"] = c.interstitial;
    ASSERT_TRUE(ConnectionCode::applyDocument(*g.world, doc.dump())) << c.name;
    s.trap_count = g.world->random().range(0, d.TRAP_CENTER_COUNT_RAND + 1);  // as the loading screen sets it
    // The cases share one world, so counts left by the previous case would otherwise carry over
    // into this one.
    s.interstitial_count = s.trap_reflesh_count = 0;
    for (int i = 0; i < 6; ++i) {
      auto at = mark();
      g.hub().showTrap();
      EXPECT_EQ(s.trap_center_flag, c.everyCentre) << c.name << ", trap " << i;
      auto m = since(at);
      // The interstitial belongs to the show and the renewal to the hide, so each is looked for in
      // its own stretch of messages.
      EXPECT_EQ(std::count(m.begin(), m.end(), "AdMobInterstitialCode show"), c.everyInterstitial ? 1 : 0)
          << c.name << ", trap " << i;
      g.frames(40);
      // Without this tap the centre trap would still be up and the next show would be ignored.
      if (s.trap_center_flag) g.tap(*s.objectTrapCenterBase->find("anim/base/INPUT_BUTTON_AD_CLOSE"));
      at = mark();
      g.hub().hideTrap();
      m = since(at);
      // A centre trap has already ended at its close, so its hide sends nothing that could tell
      // about renewal.
      if (!c.everyCentre) {
        EXPECT_EQ(std::count(m.begin(), m.end(), "AdMobSmartBannerCode destroy 1"), c.everyRenewal ? 1 : 0)
            << c.name << ", trap " << i;
      }
    }
  }
}

TEST_F(Traps, AClosedInterstitialIsReloadedOnce) {
  // One short of the limit, so the single normal trap below brings up the interstitial.
  s.interstitial_count = d.INTERSTITIAL_COUNT - 1;
  d.TRAP_CENTER_COUNT = 1000;
  g.hub().showTrap();
  auto at = mark();
  ASSERT_TRUE(g.ads.closeInterstitial());
  g.frame();
  // The second frame is what proves "once": if the closed flag were still set, another destroy and
  // init would follow here.
  g.frame();
  EXPECT_EQ(since(at), (std::vector<std::string>{"System/MainProcessCode setInterstitialClosed true",
                                                 "AdMobInterstitialCode destroy", "AdMobInterstitialCode init",
                                                 "System/MainProcessCode setInterstitialClosed false"}));
}

TEST_F(Traps, WithIgnoreBannerNoBannerShowsButCentreTrapsStillCover) {
  d.IGNORE_BANNER = 1;
  s.trap_count = 4;
  auto at = mark();
  g.hub().showTrap();
  g.frames(40);
  EXPECT_TRUE(s.objectTrapCenterBase->activeSelf());
  // The leading space matches the command word after a plugin's name, so this covers the show of
  // every banner kind, with or without a number.
  for (const auto& m : since(at)) EXPECT_EQ(m.find(" show"), std::string::npos) << m;
}

// The centre trap's caption and close button stand on an opaque band of their own just above
// the centre rectangle and above everything of the overlay under it, so that no text of that
// overlay shows through or meets the caption.
TEST_F(Traps, TheCentreTrapsCaptionStandsOnABandAboveItsRectangle) {
  s.trap_count = 4;
  g.hub().showHintWait0();  // shows its trap, a centre trap
  g.frames(40);
  ASSERT_TRUE(s.objectTrapCenterBase->activeInHierarchy());
  GameObject* base = s.objectTrapCenterBase->find("anim/base");
  ASSERT_NE(base->find("caption_band"), nullptr);
  const ObjectId band = base->find("caption_band")->id(), caption = base->find("caption")->id(),
                 close = base->find("INPUT_BUTTON_AD_CLOSE")->id();
  const auto& items = g.world->drawList().items;
  // Finds an object's place in the draw list, where later items are painted over earlier ones. The
  // kind picks the text or the sprite of the object; after a failure it returns 0 so that the
  // lookups below still have a valid index.
  auto indexOf = [&](ObjectId id, DrawItem::Kind kind) {
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].object == id && items[i].kind == kind) return i;
    ADD_FAILURE() << "not drawn";
    return std::size_t{0};
  };
  const std::size_t b = indexOf(band, DrawItem::Kind::Sprite), c = indexOf(caption, DrawItem::Kind::Text),
                    x = indexOf(close, DrawItem::Kind::Sprite);
  const Rect bandRect = items[b].rect, captionAt = items[c].rect, closeRect = items[x].rect;
  EXPECT_GE(items[b].color.a, 1.0f) << "opaque";
  for (std::size_t i = b + 1; i < items.size(); ++i) {
    bool inTrap = false;
    // Climbs the parents of each item painted after the band; one that never meets the trap's base
    // belongs to something else and would show on top of the band.
    for (GameObject* o = g.world->resolve(items[i].object); o && !inTrap; o = o->parent()) inTrap = o == base;
    EXPECT_TRUE(inTrap) << "item " << i << " (" << items[i].picture << items[i].text << ") is drawn over the band";
  }
  EXPECT_GT(c, b);
  EXPECT_GT(x, b);
  // The caption's y is taken as the middle of its line, so half the font size is added on each
  // side: at y 100 with a 30 px font, the band has to cover 85 to 115. Here y grows downwards.
  EXPECT_LE(bandRect.y, captionAt.y - items[c].fontPx / 2) << "the caption's line is inside the band";
  EXPECT_GE(bandRect.y + bandRect.h, captionAt.y + items[c].fontPx / 2);
  EXPECT_LE(bandRect.y, closeRect.y);
  // Keeps a height of 0 when no rectangle is on screen, which the assertion below turns into a
  // clear failure.
  Rect centre;
  for (const auto& ad : g.ads.onScreen())
    if (ad.kind == "rectangle") centre = ad.rect;
  ASSERT_GT(centre.h, 0) << "the centre rectangle is up";
  EXPECT_NEAR(bandRect.y + bandRect.h, centre.y, 2.0f) << "the band ends where the rectangle starts";
  EXPECT_LE(closeRect.y + closeRect.h, centre.y) << "the close button is not under the rectangle";
  EXPECT_NEAR(bandRect.x, centre.x, 1.0f);
  EXPECT_NEAR(bandRect.w, centre.w, 1.0f);
}

TEST(Pause, SuspendBeforeTheFirstFrameSchedulesNothing) {
  GameWorld g;
  g.world->setPaused(true);
  // Not even the cancel_all entry may appear before the first frame has run.
  EXPECT_TRUE(g.journal.values("notify").empty());
}

TEST(Pause, SuspendArmsThreeRemindersAndResumeOnlyLogs) {
  GameWorld g;
  g.frame();
  auto& d = DataCode::statics(*g.world);
  d.LOCAL_PUSH_SHORT = "一日";
  d.LOCAL_PUSH_MIDIUM = "二日";
  d.LOCAL_PUSH_LONG = "五日";
  g.world->setPaused(true);
  auto n = g.journal.values("notify");
  // Four entries for three reminders: the old ones are cancelled first, so repeated suspends do
  // not pile them up. The delays are one, two and five days in seconds, for instance 5 x 86400 =
  // 432000.
  ASSERT_EQ(n.size(), 4u);
  EXPECT_EQ(n[0]["op"], "cancel_all");
  EXPECT_EQ(n[1]["delay"], 86400.0);
  EXPECT_EQ(n[1]["text"], "一日");
  EXPECT_EQ(n[2]["delay"], 172800.0);
  EXPECT_EQ(n[3]["delay"], 432000.0);
  EXPECT_EQ(n[3]["text"], "五日");
  EXPECT_EQ(g.notifications.pending().size(), 3u);
  EXPECT_TRUE(g.world->log().contains("=== APPLICATION SUSPEND ==="));
  g.world->setPaused(false);
  EXPECT_TRUE(g.world->log().contains("=== APPLICATION RESUME ==="));
  EXPECT_EQ(g.notifications.pending().size(), 3u) << "coming back does not cancel them";
}

TEST(Share, PlaceholderBecomesTheStoreAddressAndThePictureIsCached) {
  GameWorld g;
  g.frame();
  auto& d = DataCode::statics(*g.world);
  d.ANDROID_STORE_URL = "https://store.example/a";
  g.hub().shareCall("<url> と <url>", "");
  auto shares = g.journal.values("share");
  ASSERT_EQ(shares.size(), 1u);
  EXPECT_EQ(shares[0]["text"], "https://store.example/a と https://store.example/a");
  EXPECT_EQ(shares[0]["file"], "");
  // Two shares of the same picture in a row use the same cache path, and each must still produce
  // its own journal entry with its own text.
  g.hub().shareCall("脱出", "share_image.png");
  g.hub().shareCall("もう一度", "share_image.png");
  g.frames(3);
  shares = g.journal.values("share");
  ASSERT_EQ(shares.size(), 3u);
  EXPECT_EQ(shares[2]["text"], "もう一度");
  EXPECT_EQ(shares[2]["file"], g.app.cacheFolder() + "/share_image.png") << "in the world's own cache folder";
  EXPECT_EQ(shares[1]["file"], shares[2]["file"]) << "the second share replaces the first file";
  // What the share sheet gets is the game's picture, byte for byte: a PNG, not an empty file.
  auto read = [](const std::string& path) {
    // Binary mode matters, since the PNG signature holds line-end bytes that a text stream may
    // translate.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  const std::string shared = read(shares[2]["file"].get<std::string>());
  EXPECT_EQ(shared.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(shared, read(std::string(ESCAPE_ASSETS_DIR) + "/share_image.png"));
  EXPECT_GT(shared.size(), 1000u);
}

// However many placeholders and however long the address, what reaches the share sheet is at most
// 4 KB, cut at a character's end, and a cut text is a log line.
TEST(Share, TheTextIsCutToWhatAShareSheetCarries) {
  // Replaced in full, the first case would be 100,000 x 400,010 bytes, about 40 GB, so the
  // replacement has to stop at the limit instead of building the whole text and cutting it
  // afterwards.
  std::string placeholders;
  for (int i = 0; i < 100'000; ++i) placeholders += "<url>";
  std::string kana;
  // Each character takes 3 bytes, so byte 4096 falls inside the 1366th. The cut goes back to the
  // end of the 1365th, at 4095 bytes.
  for (int i = 0; i < 1366; ++i) kana += "あ";  // 4098 bytes
  const std::string longAddress = "https://x/" + std::string(400'000, 'a');
  const struct {
    const char* name;
    std::string message, address, shared;
    bool cut;
  } cases[] = {
      {"100,000 placeholders of a 400 KB address", placeholders, longAddress, longAddress.substr(0, 4096), true},
      {"placeholders of a short address", placeholders, "ab", [] {
         std::string t;
         for (int i = 0; i < 2048; ++i) t += "ab";
         return t;
       }(), true},
      {"placeholders of an empty address", placeholders, "", "", false},
      {"a text of exactly 4 KB", std::string(4091, 'm') + "<url>", "https", std::string(4091, 'm') + "https", false},
      {"a message past 4 KB in the middle of a character", kana, "", kana.substr(0, 4095), true},
  };
  for (const auto& c : cases) {
    GameWorld g;
    g.frame();
    DataCode::statics(*g.world).ANDROID_STORE_URL = c.address;
    g.hub().shareCall(c.message, "");
    auto shares = g.journal.values("share");
    ASSERT_EQ(shares.size(), 1u) << c.name;
    // The limit applies to the text after replacement: with an empty address 500,000 bytes of
    // placeholders become nothing and count as uncut, and 4091 + 5 bytes fit exactly.
    EXPECT_EQ(shares[0]["text"].get<std::string>(), c.shared) << c.name;
    // Compared with the flag and not just expected, so an uncut text must also leave no such line.
    EXPECT_EQ(g.world->log().contains("share text cut to its first " + std::to_string(c.shared.size()) +
                                      " bytes (at most 4096)"),
              c.cut)
        << c.name;
  }
}

// A picture that cannot be read is an error in the log, and the text is shared alone: never an
// empty file handed to the share sheet.
TEST(Share, AMissingPictureIsAnErrorAndTheTextGoesAlone) {
  GameWorld g({.strict = false});
  g.frame();
  // Speaks to the share object directly, bypassing the hub. Text and picture have to be set before
  // the share message that sends them.
  g.world->sendMessage("AndroidImageShare", "setText", std::string("脱出"));
  g.world->sendMessage("AndroidImageShare", "setImage", std::string("no_such_picture.png"));
  g.world->sendMessage("AndroidImageShare", "share");
  g.frames(3);
  auto shares = g.journal.values("share");
  ASSERT_EQ(shares.size(), 1u);
  EXPECT_EQ(shares[0]["text"], "脱出");
  EXPECT_EQ(shares[0]["file"], "");
  EXPECT_TRUE(g.world->log().contains("error: share: cannot read the picture"));
  // A failed read must not leave a file behind under the picture's name.
  EXPECT_FALSE(std::filesystem::exists(g.app.cacheFolder() + "/no_such_picture.png"));
}

TEST(Analytics, ProgressIsOneEntryNamedAfterTheStep) {
  GameWorld g;
  g.hub().sendProgressAnalytics(3);
  auto a = g.journal.values("analytics");
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0]["event"], "GameProgress");
  // The step number is part of the key, and the value is simply true.
  EXPECT_EQ(a[0]["data"], (nlohmann::ordered_json{{"progress_3", true}}));
}

}  // namespace
}  // namespace escape::testing
