/*
 * Runs a DesktopApp in a temporary folder and checks its folders, quit flag, link opening, file
 * writing and background loading. The fixture hands the app a callback that gathers reports, so a
 * failure is judged by both the returned value and the message. Openers run beside the test, so a
 * test that wants their output first waits with waitFor and then reads args.txt. Loads are polled
 * through done() before their bytes or error are looked at.
 */
#include "sdl/desktop_app_services.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "sdl_test_support.h"

namespace escape {
namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The report callback captures this, so an app from make() must not outlive the fixture; the tests
// keep it as a local.
struct App : ::testing::Test {
  sdl_test::TempFolder dir;
  std::vector<std::string> reports;
  // An opener that writes each argument it gets on a line of args.txt.
  std::string opener() {
    dir.write("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + dir.file("args.txt") + "'\n");
    ::chmod(dir.file("opener.sh").c_str(), 0755);
    return dir.file("opener.sh");
  }
  DesktopApp make(std::string openerPath = "xdg-open") {
    return DesktopApp(dir.file("data"), dir.file("cache/escape"), [this](const std::string& l) { reports.push_back(l); },
                      std::move(openerPath));
  }
  // Waits (at most 10 s) for the openers to finish.
  static void waitFor(DesktopApp& app) {
    // Gives up silently after 1000 rounds of 10 ms, so a caller still has to check
    // runningOpeners() itself.
    for (int i = 0; i < 1000 && app.runningOpeners() > 0; ++i) {
      app.reap();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
};

TEST_F(App, FoldersAndQuit) {
  DesktopApp app = make();
  EXPECT_EQ(app.dataFolder(), dir.file("data"));
  EXPECT_EQ(app.cacheFolder(), dir.file("cache/escape"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("cache/escape")));
  EXPECT_EQ(app.reachability(), Reachability::ViaLocalArea);
  EXPECT_FALSE(app.quitRequested());
  app.quit();
  EXPECT_TRUE(app.quitRequested());
}

TEST_F(App, AWebAddressReachesTheOpenerAsOneArgumentWithNoShellInBetween) {
  DesktopApp app = make(opener());
  // $(id), &, ; and | would all be acted on by a shell, so args.txt would then differ from the
  // address.
  const std::string url = "https://example.com/p?q=$(id)&r=;x|y";
  ASSERT_TRUE(app.openUrl(url));
  waitFor(app);
  EXPECT_EQ(app.runningOpeners(), 0u);
  EXPECT_EQ(readAll(dir.file("args.txt")), url + "\n");
}

TEST_F(App, AnythingButAWebAddressIsRefusedAndNothingStarts) {
  DesktopApp app = make(opener());
  // Other schemes, a space, an empty string, something an opener would take for an option, and a
  // scheme without a host: six refusals, hence six reports below.
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "https://a b", "", "-h", "http://"}) {
    EXPECT_FALSE(app.openUrl(url)) << url;
  }
  EXPECT_EQ(app.runningOpeners(), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir.file("args.txt")));
  EXPECT_EQ(reports.size(), 6u);
}

TEST_F(App, AnOpenerThatCannotStartIsReportedAndGivesFalse) {
  DesktopApp app = make(dir.file("no-such-opener"));
  EXPECT_FALSE(app.openUrl("https://example.com/"));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("no-such-opener"), std::string::npos) << reports[0];
}

TEST_F(App, WriteFileReplacesTheWholeFileAndLeavesNoTemporaryBehind) {
  DesktopApp app = make();
  const std::string path = dir.file("cache/escape/share.png");
  // The first content is the longer one on purpose: writing "new" over "old longer" without
  // truncating would leave "new longer".
  ASSERT_TRUE(app.writeFile(path, {'o', 'l', 'd', ' ', 'l', 'o', 'n', 'g', 'e', 'r'}));
  ASSERT_TRUE(app.writeFile(path, {'n', 'e', 'w'}));
  EXPECT_EQ(readAll(path), "new");
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.file("cache/escape"))) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);
  EXPECT_FALSE(app.writeFile(dir.file("missing/folder/x"), {'x'}));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find(dir.file("missing/folder/x")), std::string::npos) << reports[0];
}

TEST_F(App, LoadFileReadsInTheBackgroundAndNamesAMissingFile) {
  DesktopApp app = make();
  // The length is given because the data begins with a zero byte, where a plain C string would
  // end.
  dir.write("data/picture.bin", std::string("\0\1\2\3", 4));
  auto load = app.loadFile(dir.file("data/picture.bin"));
  auto missing = app.loadFile(dir.file("data/none.bin"));
  // Both loads share this wait of about 5 s; the ASSERTs on done() stop the test before an
  // unfinished result is read.
  for (int i = 0; i < 1000 && !(load->done() && missing->done()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(load->done());
  EXPECT_EQ(load->bytes(), (std::vector<std::uint8_t>{0, 1, 2, 3}));
  EXPECT_EQ(load->error(), "");
  ASSERT_TRUE(missing->done());
  EXPECT_TRUE(missing->bytes().empty());
  EXPECT_NE(missing->error().find(dir.file("data/none.bin")), std::string::npos) << missing->error();
}

}  // namespace
}  // namespace escape
