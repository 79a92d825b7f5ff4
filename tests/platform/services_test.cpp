// The stand-in services: where placeholder ads stand and what they answer, which links may be
// opened, whole-file writes.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fake_services.h"
#include "test_world.h"
#include "platform/placeholder_ads.h"

namespace escape {
namespace {

TEST(PlaceholderAds, ViewsStandWherePhoneAdsWould) {
  PlaceholderAds ads(720, 1280);  // 360 dp across: 2 pixels a dp
  struct Case {
    AdSize size;
    AdPosition position;
    // Pixels as x, y, width, height. At 2 pixels a dp a 320 x 50 dp banner is 640 x 100, centred
    // at x = (720 - 640) / 2 = 40, with its top at 1280 - 100 = 1180. The 300 x 250 dp rectangle
    // is 600 x 500, so its top is (1280 - 500) / 2 = 390 in the centre and 780 at the bottom.
    Rect rect;
  } cases[] = {
      {AdSize::Banner, AdPosition::Bottom, {40, 1180, 640, 100}},
      {AdSize::MediumRectangle, AdPosition::Center, {60, 390, 600, 500}},
      {AdSize::MediumRectangle, AdPosition::Bottom, {60, 780, 600, 500}},
  };
  for (const auto& c : cases) {
    AdId id = ads.createBanner("unit", c.size, c.position);
    ads.loadBanner(id);
    ads.showBanner(id);
    auto shown = ads.onScreen();
    // Stops the test here on a wrong count, since the next line indexes the first view. Exactly
    // one is expected because each case hides its view before the next begins.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rect, c.rect);
    ads.hideBanner(id);
    EXPECT_TRUE(ads.onScreen().empty());
  }
}

TEST(PlaceholderAds, UnloadedOrDestroyedViewsShowNothing) {
  PlaceholderAds ads(720, 1280);
  AdId id = ads.createBanner("unit", AdSize::Banner, AdPosition::Bottom);
  ads.showBanner(id);  // not loaded yet
  EXPECT_TRUE(ads.onScreen().empty());
  ads.loadBanner(id);
  ads.destroyBanner(id);
  ads.showBanner(id);  // nothing to act on
  ads.hideBanner(id);
  ads.destroyBanner(id);
  EXPECT_TRUE(ads.onScreen().empty());
}

TEST(PlaceholderAds, InterstitialIsShownOnceAndReportsItsClose) {
  PlaceholderAds ads(720, 1280);
  int closed = 0;
  AdId id = ads.createInterstitial("unit", [&] { ++closed; });
  EXPECT_FALSE(ads.isInterstitialLoaded(id));
  // The result tells whether an ad was there to close; one that is created but not shown does not
  // count.
  EXPECT_FALSE(ads.closeInterstitial());
  ads.loadInterstitial(id);
  EXPECT_TRUE(ads.isInterstitialLoaded(id));
  ads.showInterstitial(id);
  ASSERT_EQ(ads.onScreen().size(), 1u);
  EXPECT_EQ(ads.onScreen()[0].rect, (Rect{0, 0, 720, 1280}));
  // The close callback runs inside this call, so the counter is already 1 on the next line.
  // Closing also uses up the loaded ad.
  EXPECT_TRUE(ads.closeInterstitial());
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(ads.isInterstitialLoaded(id));
  ads.showInterstitial(id);  // a used interstitial does not come back
  EXPECT_TRUE(ads.onScreen().empty());
  EXPECT_FALSE(ads.closeInterstitial());
  EXPECT_EQ(closed, 1);
}

TEST(WebAddress, OnlyHttpAndHttpsWithAHost) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://example.com/app?id=1", true},
      {"http://127.0.0.1:8642/x", true},
      {"ftp://example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https:///path", false},
      {"https://exa mple.com", false},
      {"https://example.com/\n", false},
      {"market://details?id=x", false},
      {"", false},
      {" https://example.com", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isWebAddress(c.url), c.ok) << c.url;
}

TEST(FakeApp, OpensOnlyWebAddressesAndRecordsThem) {
  Journal journal;
  FakeApp app(journal, "data", "cache");
  EXPECT_TRUE(app.openUrl("https://example.com/"));
  // A refused link leaves no trace: both the link list and the journal hold just the first address
  // afterwards.
  EXPECT_FALSE(app.openUrl("intent://x"));
  EXPECT_EQ(app.links(), std::vector<std::string>{"https://example.com/"});
  EXPECT_EQ(journal.values("link"), std::vector<nlohmann::ordered_json>{"https://example.com/"});
  // Quitting twice is allowed, but only the first request is written to the journal.
  app.quit();
  app.quit();
  EXPECT_TRUE(app.quitRequested());
  EXPECT_EQ(journal.values("quit").size(), 1u);
}

TEST(FakeApp, WritesWholeFilesAndReadsThemBack) {
  Journal journal;
  TempDir dir;
  FakeApp app(journal, dir.path(), dir.path());
  std::string path = dir.path() + "/share_image.png";
  ASSERT_TRUE(app.writeFile(path, {1, 2, 3}));
  ASSERT_TRUE(app.writeFile(path, {4, 5}));  // replaces the earlier file whole
  auto load = app.loadFile(path);
  ASSERT_TRUE(load->done());
  EXPECT_EQ(load->bytes(), (std::vector<std::uint8_t>{4, 5}));
  // Counts the folder's entries: 1 means share_image.png stands there alone after two writes.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file left";
  // A missing file still yields a load object; the failure shows as empty bytes and an error that
  // names the file.
  auto missing = app.loadFile(dir.path() + "/nothing.png");
  EXPECT_TRUE(missing->bytes().empty());
  EXPECT_NE(missing->error().find("nothing.png"), std::string::npos);
  // The parent folder is not created on demand, so the write reports false.
  EXPECT_FALSE(app.writeFile(dir.path() + "/no-such-folder/x", {1}));
}

// Games that write the same file at once (tests in parallel, two windows on one cache folder)
// each write it whole: none fails because another's temporary file took its place.
TEST(FakeApp, WritersOfOneFileAtOnceAllSucceed) {
  TempDir dir;
  const std::string path = dir.path() + "/share_image.png";
  std::atomic<int> failures{0};
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([&, t] {
      // Each thread has its own journal and app, which leaves the folder as the only thing the
      // writers contend for. The thread number t is captured by value because the loop goes on
      // changing it.
      Journal journal;
      FakeApp app(journal, dir.path(), dir.path());
      // Every byte of a file is its writer's number, so a mix of two writers would show up as
      // unequal bytes.
      const std::vector<std::uint8_t> bytes(4096, static_cast<std::uint8_t>(t));
      // A failed write returns false, which adds 1; all 4 x 200 writes must succeed.
      for (int i = 0; i < 200; ++i) failures += !app.writeFile(path, bytes);
    });
  // The threads hold references to locals of this test, and the checks below need the final file,
  // so all must end first.
  for (auto& w : writers) w.join();
  EXPECT_EQ(failures, 0);
  std::ifstream in(path, std::ios::binary);
  std::vector<char> got((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(got.size(), 4096u) << "a whole file, not a mix";
  // Which writer comes last is not fixed, so the bytes are compared with the first one and not
  // with a set number.
  EXPECT_EQ(std::count(got.begin(), got.end(), got[0]), 4096) << "one writer's bytes";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file left";
}

TEST(FakeServices, RecordWhatTheGameAskedInTranscriptMembers) {
  // All the fakes share this journal, so its entries stand in call order: cancel, schedule, share,
  // analytics.
  Journal journal;
  FakeNotifications notes(journal);
  notes.cancelAll();
  notes.schedule({86400, "", "また来てね", "app_icon", "bell", {0, 0.6f, 1, 1}});
  EXPECT_EQ(notes.pending().size(), 1u);
  FakeShareSheet share(journal);
  share.share("text", " ", "/cache/share_image.png");
  FakeAnalytics analytics(journal);
  analytics.customEvent("GameProgress", {{"progress_3", true}});
  ASSERT_EQ(journal.entries().size(), 4u);
  EXPECT_EQ(journal.entries()[0].value, (nlohmann::ordered_json{{"op", "cancel_all"}}));
  // Only the delay and the text of the notification are recorded; the empty field, icon and other
  // details are left out.
  EXPECT_EQ(journal.entries()[1].value, (nlohmann::ordered_json{{"op", "schedule"}, {"delay", 86400.0}, {"text", "また来てね"}}));
  EXPECT_EQ(journal.entries()[2].value, (nlohmann::ordered_json{{"text", "text"}, {"file", "/cache/share_image.png"}}));
  EXPECT_EQ(journal.entries()[3].member, "analytics");
  EXPECT_EQ(journal.entries()[3].value["data"]["progress_3"], true);

  FakeRemoteSettings remote;
  int updates = 0;
  remote.onUpdated([&] { ++updates; });
  // The second argument is the fallback: 30 comes back until a delivery brings 12, and a key that
  // was not delivered keeps its fallback even afterwards.
  EXPECT_EQ(remote.getInt("AndroidInterstitialCount", 30), 30);
  remote.deliver({{"AndroidInterstitialCount", 12}});
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(remote.getInt("AndroidInterstitialCount", 30), 12);
  EXPECT_FLOAT_EQ(remote.getFloat("AndroidTrapTime", 0.5f), 0.5f);
}

}  // namespace
}  // namespace escape
