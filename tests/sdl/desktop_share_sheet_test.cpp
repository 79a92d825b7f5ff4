// The desktop's share sheet with a stand-in clipboard: what goes to the clipboard, the PNG saved
// under a new name in the pictures folder, the one log line and the note, and what a failure
// leaves.
#include "sdl/desktop_share_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "sdl_test_support.h"

namespace escape {
namespace {

// Just the eight-byte PNG signature is real; the rest is plain text. The sheet must therefore
// accept a picture without decoding it, and a saved copy can be compared byte for byte.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "the rest of a picture";

// Reads in binary so that the line-ending bytes in the signature stay as they are. A file that
// cannot be opened gives an empty string, which never equals kPng.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A sheet wired to callbacks that record what they are given. The member order matters: the folder
// and the clock are declared before the sheet because its construction uses them. The clock stands
// still until a test sets it, which makes the file names predictable.
struct Share : ::testing::Test {
  sdl_test::TempFolder dir;
  FixedDateTime clock{{2026, 12, 3, 9, 5, 7}};
  bool clipboardWorks = true;
  std::vector<std::string> clipboard, logs, notes, reports;
  DesktopShareSheet sheet{dir.file("pictures"), clock,
                          {.clipboard =
                               [this](const std::string& t) {
                                 // A refused text is not recorded, so the list holds just what
                                 // reached the clipboard.
                                 if (clipboardWorks) clipboard.push_back(t);
                                 return clipboardWorks;
                               },
                           .log = [this](const std::string& l) { logs.push_back(l); },
                           .note = [this](const std::string& n) { notes.push_back(n); },
                           .report = [this](const std::string& r) { reports.push_back(r); }}};

  Share() {
    std::filesystem::create_directories(dir.file("pictures"));
    dir.write("cache/share_image.png", kPng);
    dir.write("cache/not_a_png.png", "GIF89a, say");
  }
  // Sorted because a directory is listed in no particular order.
  std::vector<std::string> saved() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.file("pictures")))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The file name comes from the clock with each part padded: 2026-12-03 09:05:07 becomes
// 20261203-090507. Full success makes one log line and one note, and no report.
TEST_F(Share, TheTextGoesToTheClipboardAndThePictureToANewPng) {
  sheet.share("夜逃げ大作戦 <url> を遊んだ", " ", dir.file("cache/share_image.png"));
  EXPECT_EQ(clipboard, std::vector<std::string>{"夜逃げ大作戦 <url> を遊んだ"}) << "the link \" \" is no address";
  const std::string path = dir.file("pictures/escape-share-20261203-090507.png");
  EXPECT_EQ(sheet.lastSaved(), path);
  EXPECT_EQ(readAll(path), kPng);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0], "share: the text is on the clipboard; the picture is saved as " + path);
  EXPECT_EQ(notes, std::vector<std::string>{"共有する文をコピーしました\n画像を保存しました\nescape-share-20261203-090507.png"});
  EXPECT_TRUE(reports.empty());
}

// Text and picture succeed or fail independently: a refused clipboard does not stop the save, and
// a bad picture does not stop the copy. A refused clipboard shows in the log and the note but
// brings no report from the sheet; a picture that fails does.
TEST_F(Share, OutcomesAndWhatTheySay) {
  struct Case {
    const char* what;
    std::string link, image;
    bool clipboardWorks;
    std::vector<std::string> clipboard;
    bool saved;
    // The log is the expected start of the line, the note is the whole text, and the report is a
    // part to be found in the message, with empty meaning that none may come.
    std::string log, note, report;
  } cases[] = {
      {"a web link goes after the text", "https://example.com/app", "", true, {"脱出 https://example.com/app"}, false,
       "share: the text is on the clipboard", "共有する文をコピーしました", ""},
      {"a link that is no web address stays out", "javascript:alert(1)", "", true, {"脱出"}, false,
       "share: the text is on the clipboard", "共有する文をコピーしました", ""},
      {"no clipboard: the picture is still saved", " ", "cache/share_image.png", false, {}, true,
       "share: the text is not on the clipboard; the picture is saved as ",
       "共有する文をコピーできませんでした\n画像を保存しました\nescape-share-20261203-090507.png", ""},
      {"a picture that is not there", " ", "cache/gone.png", true, {"脱出"}, false,
       "share: the text is on the clipboard; the picture is not saved", "共有する文をコピーしました\n画像を保存できませんでした",
       "the share picture is not saved: cannot read "},
      {"a picture that is not a PNG", " ", "cache/not_a_png.png", true, {"脱出"}, false,
       "share: the text is on the clipboard; the picture is not saved", "共有する文をコピーしました\n画像を保存できませんでした",
       "not_a_png.png is not a PNG picture"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clipboard.clear(), logs.clear(), notes.clear(), reports.clear();
    // Emptied for each row, or the picture saved by the third row would still be counted in the
    // fourth and fifth.
    std::filesystem::remove_all(dir.file("pictures"));
    std::filesystem::create_directories(dir.file("pictures"));
    clipboardWorks = c.clipboardWorks;
    // An empty image must reach the sheet as an empty path, meaning no picture; joined to the
    // folder it would name something.
    sheet.share("脱出", c.link, c.image.empty() ? "" : dir.file(c.image));
    EXPECT_EQ(clipboard, c.clipboard);
    EXPECT_EQ(saved().size(), c.saved ? 1u : 0u);
    // The sheet is shared by all rows, so this also shows that lastSaved is cleared: the fourth
    // row saves nothing and must not still give the third row's path.
    EXPECT_EQ(sheet.lastSaved().empty(), !c.saved);
    ASSERT_EQ(logs.size(), 1u) << "one line a share";
    EXPECT_EQ(logs[0].substr(0, c.log.size()), c.log);
    if (c.saved) {
      // With a picture saved, the line must end with its path and nothing more.
      EXPECT_EQ(logs[0], c.log + sheet.lastSaved());
    }
    EXPECT_EQ(notes, std::vector<std::string>{c.note});
    if (c.report.empty()) {
      EXPECT_TRUE(reports.empty());
    } else {
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_NE(reports[0].find(c.report), std::string::npos) << reports[0];
    }
  }
}

// With the clock standing still, both shares want the name that the player's file already has. The
// first takes the suffix -2, the second finds that taken too and gets -3.
TEST_F(Share, NothingInThePicturesFolderIsReplaced) {
  dir.write("pictures/escape-share-20261203-090507.png", "the player's own file");
  sheet.share("a", " ", dir.file("cache/share_image.png"));
  sheet.share("b", " ", dir.file("cache/share_image.png"));
  // In sorted order the suffixed names come first, because "-" sorts before ".".
  EXPECT_EQ(saved(), (std::vector<std::string>{"escape-share-20261203-090507-2.png", "escape-share-20261203-090507-3.png",
                                               "escape-share-20261203-090507.png"}));
  EXPECT_EQ(readAll(dir.file("pictures/escape-share-20261203-090507.png")), "the player's own file");
  EXPECT_EQ(sheet.lastSaved(), dir.file("pictures/escape-share-20261203-090507-3.png"));
  // The sheet reads the clock at each share, so moving it on one second frees the plain name and
  // no suffix is needed.
  clock.set({2026, 12, 3, 9, 5, 8});
  sheet.share("c", " ", dir.file("cache/share_image.png"));
  EXPECT_EQ(sheet.lastSaved(), dir.file("pictures/escape-share-20261203-090508.png")) << "a new second, a new name";
}

TEST_F(Share, APicturesFolderNotMadeYetIsMade) {
  std::filesystem::remove_all(dir.file("pictures"));
  sheet.share("a", " ", dir.file("cache/share_image.png"));
  EXPECT_EQ(sheet.lastSaved(), dir.file("pictures/escape-share-20261203-090507.png"));
  EXPECT_EQ(readAll(sheet.lastSaved()), kPng);
  // The front element is read only when the check fails, and then the list is not empty.
  EXPECT_TRUE(reports.empty()) << reports.front();
}

// Making the folder fails in two ways: its own name is taken by a file, or its parent is a file.
TEST_F(Share, AFolderThatCannotBeWrittenIsReported) {
  struct Case {
    const char* what;
    std::string inTheWay;  // a file where the folder or the picture would go
    std::string report;
  } cases[] = {
      {"a file where the folder would be", "pictures", "cannot make the pictures folder " + dir.file("pictures")},
      {"a file where a folder above it would be", "up", "cannot make the pictures folder " + dir.file("up/pictures")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the fixture or the previous row left at both places; the pictures folder must be
    // gone before a file can take its name.
    std::filesystem::remove_all(dir.file("pictures"));
    std::filesystem::remove_all(dir.file("up"));
    dir.write(c.inTheWay, "a file");
    reports.clear();
    notes.clear();
    // A sheet of its own, since the folder is given at construction. It gets no log callback, so a
    // share must also work with that one unset.
    DesktopShareSheet other{c.inTheWay == "up" ? dir.file("up/pictures") : dir.file("pictures"), clock,
                            {.clipboard = [](const std::string&) { return true; },
                             .note = [this](const std::string& n) { notes.push_back(n); },
                             .report = [this](const std::string& r) { reports.push_back(r); }}};
    other.share("a", " ", dir.file("cache/share_image.png"));
    EXPECT_TRUE(other.lastSaved().empty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(c.report), std::string::npos) << reports[0];
    // The text is still copied, and the note tells the player of both outcomes.
    EXPECT_EQ(notes, std::vector<std::string>{"共有する文をコピーしました\n画像を保存できませんでした"});
  }
}

}  // namespace
}  // namespace escape
