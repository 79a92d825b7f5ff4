// The reader of recordings: what the writer writes reads back record for record; a damaged,
// cut or hostile file ends with one line naming where and what, in bounded memory.
#include "session/recording_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <unistd.h>

#include "session/recording_writer.h"
#include "temp_folder.h"

namespace escape {
namespace {

using Kind = RecordedItem::Kind;

// A good header: lines 1 to 8.
const std::string kHeader =
    "escape-recording 1\n"
    "build \"b1\"\n"
    "target \"headless\"\n"
    "screen 720 1280\n"
    "seed 7\n"
    "clock 2026 12 31 23 59 30\n"
    "setting \"data_host\" \"127.0.0.1:8642\"\n"
    "start\n";

// What one pass over a text gave. last starts as Error, so a header that fails, after which no
// record is read, also counts as an error.
struct Read {
  std::string error;  // of the header, or of the first bad record
  std::vector<RecordedItem> items;
  RecordingReader::Next last = RecordingReader::Next::Error;
};

// Reads the header and then the records until something other than an item comes. After End it
// asks once more, which turns a line after "end" into an Error. error is also filled for a
// recording cut short, where it holds the note about the cut.
Read readAll(const std::string& text) {
  TextLines lines(text);
  RecordingReader reader(lines);
  SessionHeader header;
  Read r;
  r.error = reader.readHeader(header);
  if (!r.error.empty()) return r;
  RecordedItem item;
  while ((r.last = reader.next(item)) == RecordingReader::Next::Item) r.items.push_back(item);
  // Nothing may follow "end".
  if (r.last == RecordingReader::Next::End) r.last = reader.next(item);
  r.error = reader.error();
  return r;
}

// Writes one session with the writer, reads it back and compares the fields. The values are chosen
// to be awkward: the largest 64-bit seed, a quote and a line break inside a setting, a NaN in the
// store and text outside ASCII in a body.
TEST(RecordingReader, ReadsBackWhatTheWriterWrote) {
  SessionHeader h;
  h.build = "b1";
  h.target = "desktop";
  h.screenWidth = 450;
  h.screenHeight = 800;
  h.seed = 18446744073709551615ull;
  h.clock = {2027, 1, 3, 19, 22, 5};
  h.settings = {{"data_host", "h:1"}, {"ad \"unit\"", "ca-app\n"}};
  h.store = {{"check", 1}, {"data_volume", 0.5f}, {"odd", std::nanf("")}};

  StringSink sink;
  RecordingWriter w(sink);
  w.header(h);
  w.finger({FingerPhase::Press, {10.25f, 20}});
  // The first frame writes its step as "/60"; the two after it have the same step and share the
  // line "f 2". They come back as two items, the second with a count of 2.
  w.frame(1.0f / 60);
  w.frame(1.0f / 60);
  w.frame(1.0f / 60);
  // The 3 is the number of frames so far. It must match, since the reader refuses a checkpoint
  // whose frame differs from its own count.
  w.check({3, 4000, 2, 0x1234, 0xabcdef});
  w.finger({FingerPhase::Move, {11, 21}});
  w.finger({FingerPhase::Release, {12, 22}});
  w.finger({FingerPhase::Cancel, {}});
  w.paused(true);
  w.paused(false);
  w.screenSize(900, 1600);
  w.interstitialClosed();
  w.httpGet(0, "http://h:1/doc?t=1");
  w.httpProgress(0, 0.25f);
  w.httpDone(0, 200, "", "{\"a\": \"行\"}\n");
  // File loads are numbered apart from HTTP requests, so this one is 0 again.
  w.fileLoad(0, "/data/share_image.png");
  w.fileLoaded(0, "cannot read it");
  w.frame(0.0173f);
  w.end();

  // Three frames of one step are one line of three.
  EXPECT_NE(sink.text().find("\n/60\nf 2\ncheck 3 4000 2 "), std::string::npos) << sink.text();

  TextLines lines(sink.text());
  RecordingReader reader(lines);
  SessionHeader back;
  ASSERT_EQ(reader.readHeader(back), "");
  EXPECT_EQ(back.build, "b1");
  EXPECT_EQ(back.target, "desktop");
  EXPECT_EQ(back.screenWidth, 450);
  EXPECT_EQ(back.seed, 18446744073709551615ull);
  EXPECT_EQ(back.clock.second, 5);
  EXPECT_EQ(back.settings, h.settings);
  EXPECT_EQ(std::get<int>(back.store.at("check")), 1);
  EXPECT_EQ(std::get<float>(back.store.at("data_volume")), 0.5f);
  // NaN never equals itself, so comparing the whole store with == would fail here.
  EXPECT_TRUE(std::isnan(std::get<float>(back.store.at("odd"))));

  std::vector<RecordedItem> items;
  RecordedItem item;
  RecordingReader::Next n;
  while ((n = reader.next(item)) == RecordingReader::Next::Item) items.push_back(item);
  EXPECT_EQ(n, RecordingReader::Next::End);
  // The three equal frames make two entries and the last frame a third. "end" is not an item: it
  // shows as Next::End.
  const std::vector<Kind> kinds = {Kind::Finger,  Kind::Frames,       Kind::Frames,   Kind::Check,    Kind::Finger,
                                   Kind::Finger,  Kind::Finger,       Kind::Pause,    Kind::Resume,   Kind::Size,
                                   Kind::Close,   Kind::HttpGet,      Kind::HttpProgress, Kind::HttpDone, Kind::FileLoad,
                                   Kind::FileLoaded, Kind::Frames};
  ASSERT_EQ(items.size(), kinds.size());
  for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(items[i].kind, kinds[i]) << i;
  EXPECT_EQ(items[0].finger, (FingerEvent{FingerPhase::Press, {10.25f, 20}}));
  EXPECT_EQ(items[2].count, 2);
  EXPECT_EQ(items[2].step, 1.0f / 60);
  EXPECT_EQ(items[3].check, (Checkpoint{3, 4000, 2, 0x1234, 0xabcdef}));
  EXPECT_EQ(items[6].finger.phase, FingerPhase::Cancel);
  EXPECT_EQ(items[9].width, 900);
  EXPECT_EQ(items[11].text, "http://h:1/doc?t=1");
  EXPECT_EQ(items[12].progress, 0.25f);
  EXPECT_EQ(items[13].status, 200);
  EXPECT_EQ(items[13].body, "{\"a\": \"行\"}\n");
  EXPECT_EQ(items[15].text, "cannot read it");
  EXPECT_EQ(items[16].step, 0.0173f);
  // Counts frames, not items: 1 for "/60", 2 for "f 2" and 1 for the last step make 4.
  EXPECT_EQ(reader.frames(), 4);
}

TEST(RecordingReader, ABrokenHeaderIsNamedByItsLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "the file is empty or has no whole line: not a recording"},
      {"GIF89a\n", "not a recording: its first line does not start with \"escape-recording\""},
      {"escape-recording one\n", "line 1: the format version must be a whole number"},
      {"escape-recording 1\ntarget \"x\"\n", "line 2: expected \"build\", found \"target\""},
      {"escape-recording 1\nbuild \"b\" extra\n", "line 2: more fields than it takes"},
      {"escape-recording 1\nbuild \"b\"\ntarget x\n", "line 3: the target: expected a string in double quotes"},
      {"escape-recording 1\nbuild \"b\"\ntarget \"t\"\nscreen 0 1280\n", "line 4: the width must be a whole number from 1 to 16384"},
      {"escape-recording 1\nbuild \"b\"\ntarget \"t\"\nscreen 720 99999\n", "line 4: the height must be"},
      {"escape-recording 1\nbuild \"b\"\ntarget \"t\"\nscreen 720 1280\nseed -1\n", "line 5: the seed must be"},
      {"escape-recording 1\nbuild \"b\"\ntarget \"t\"\nscreen 720 1280\nseed 1\nclock 2026 13 1 0 0 0\n",
       "line 6: the month must be a whole number from 1 to 12"},
      {kHeader.substr(0, kHeader.size() - 6) + "store \"k\" i 1\nstore \"k\" i 2\nstart\n",
       "line 9: the stored key \"k\" comes twice"},
      {kHeader.substr(0, kHeader.size() - 6) + "store \"k\" b 1\nstart\n", "line 8: a stored value is \"i\""},
      {kHeader.substr(0, kHeader.size() - 6) + "store \"k\" i 1.5\nstart\n", "line 8: the stored int must be"},
      {kHeader.substr(0, kHeader.size() - 6) + "p 1 2\n", "line 8: expected \"setting\", \"store\" or \"start\""},
      {kHeader.substr(0, 60), "the recording stops inside its header"},
  };
  for (const auto& [text, error] : cases) {
    const Read r = readAll(text);
    // Only the start is compared, so a case may leave out the rest of a long message.
    EXPECT_EQ(r.error.substr(0, error.size()), error) << text;
  }
  // Entries beyond the limit are refused as they come, not all read first.
  std::string many = kHeader.substr(0, kHeader.size() - 6);
  for (std::size_t i = 0; i <= kMaxHeaderEntries; ++i) many += "setting \"k" + std::to_string(i) + "\" \"v\"\n";
  EXPECT_EQ(readAll(many).error, "line 4103: more than 4096 settings and stored values");
}

// The version is judged before anything else is read, because the lines after it may have another
// form. In the second text nothing follows the version line, and the mismatch must still be found.
// The flag lets a caller tell another format from a damaged file.
TEST(RecordingReader, AnotherFormatVersionNamesBoth) {
  TextLines lines("escape-recording 2\nbuild \"b\"\n");
  RecordingReader reader(lines);
  SessionHeader h;
  EXPECT_EQ(reader.readHeader(h), "the recording is of format version 2; this build reads version 1");
  EXPECT_TRUE(reader.versionMismatch());
  bool mismatch = false;
  TextLines again("escape-recording 2\n");
  EXPECT_NE(checkRecording(again, &mismatch), "");
  EXPECT_TRUE(mismatch);
}

TEST(RecordingReader, ABrokenOrHostileRecordStopsTheReadAtItsLine) {
  const std::string get = "get 0 \"u\"\n";
  // Some limits need their sum worked out. "5000000" is in microseconds, so it is 5 s and over the
  // 1 s limit. "f 2400" is a valid count by itself, but with the frame of "/60" before it there
  // are 2401 frames without a checkpoint, one too many.
  const std::pair<std::string, std::string> cases[] = {
      {"\n", "line 9: an empty line"},
      {" p 1 2\n", "line 9: a line that starts with a space"},
      {"jump 3\n", "line 9: unknown record \"jump\""},
      {"p 1e30 5\n", "line 9: x must be a number of pixels within 65536 of the screen's corner, not \"1e30\""},
      {"p nan 5\n", "line 9: x must be a number of pixels within 65536"},
      {"p 5\n", "line 9: missing y"},
      {"c 1 2\n", "line 9: more fields than it takes"},
      {"size 0 10\n", "line 9: the width must be a whole number from 1 to 16384"},
      {"5000000\n", "line 9: a frame's step must be 0 to 1 s"},
      {"x7fc00000\n", "line 9: a frame's step must be 0 to 1 s"},  // NaN
      {"f 3\n", "line 9: \"f\" before the first frame's step"},
      {"/60\nf 99999999999999\n", "line 10: the frame count must be a whole number from 1 to 2400"},
      {"/60\nf 2400\n", "line 10: more than 2400 frames without a checkpoint"},
      {"/60\ncheck 5 0 0 0000000000000000 0000000000000000\n", "line 10: a checkpoint of frame 5 after frame 1"},
      {"/60\ncheck 1 0 0 00000000000000 0000000000000000\n", "line 10: the progress record's hash must be 16 hex digits"},
      {"/60\ncheck 1 0 9999999999 0000000000000000 0000000000000000\n", "line 10: the sub-state must be"},
      {"get 1 \"u\"\n", "line 9: request 1 starts out of order: the next is 0"},
      {"get 1048576 \"u\"\n", "line 9: request must be a whole number from 0 to 1048575"},
      {"progress 0 0.5\n", "line 9: request 0 has not started"},
      {get + "progress 0 2\n", "line 10: the progress must be a number from 0 to 1"},
      {get + "done 0 200 \"\" \"\"\ndone 0 200 \"\" \"\"\n", "line 11: request 0 has finished already"},
      {get + "done 0 1000 \"\" \"\"\n", "line 10: the HTTP status must be a whole number from 0 to 999"},
      {get + "done 0 200 \"\" \"never closed\n", "line 10: the body: a string without its closing quote"},
      {"loaded 0 \"\"\n", "line 9: file load 0 has not started"},
      {"end\np 1 1\n", "line 10: a line after \"end\""},
  };
  for (const auto& [body, error] : cases) {
    const Read r = readAll(kHeader + body);
    EXPECT_EQ(r.last, RecordingReader::Next::Error) << body;
    EXPECT_EQ(r.error.substr(0, error.size()), error) << body;
  }
}

TEST(RecordingReader, ARecordingCutShortKeepsWhatCameBefore) {
  const std::string frames = "/60\ncheck 1 0 0 0000000000000000 0000000000000000\nf 3\n";
  const std::pair<std::string, std::string> cases[] = {
      {kHeader + frames, "the recording stops after line 11 without \"end\" (the session was cut short)"},
      {kHeader + frames + "p 12", "the recording stops inside line 12 (the session was cut short)"},
  };
  for (const auto& [text, note] : cases) {
    const Read r = readAll(text);
    EXPECT_EQ(r.last, RecordingReader::Next::CutShort);
    EXPECT_EQ(r.error, note);
    EXPECT_EQ(r.items.size(), 3u) << text;
    TextLines lines(text);
    // checkRecording returns an empty string here although the reader leaves a note: a cut is not
    // an error to it.
    EXPECT_EQ(checkRecording(lines), "") << "a cut recording can be replayed as far as it goes";
  }
}

TEST(RecordingReader, AGigabyteLineCostsNoMoreThanTheLineLimit) {
  testing_support::TempFolder dir("escape-recording-");
  const std::string path = dir.file("huge.rec");
  dir.write("huge.rec", "escape-recording 1\nbuild \"");
  // A gigabyte of one line, held by the file system as a hole: the reader must stop at its limit.
  ASSERT_EQ(::truncate(path.c_str(), 1L << 30), 0);
  FileLines lines(path);
  RecordingReader reader(lines);
  SessionHeader h;
  EXPECT_EQ(reader.readHeader(h), "line 2: longer than 5 MiB");

  // The body alone is as long as the limit, so the text around it takes the line over. TextLines
  // must refuse it just as FileLines does.
  const std::string text = kHeader + "get 0 \"" + std::string(kMaxRecordingLine, 'a') + "\"\n";
  EXPECT_EQ(readAll(text).error, "line 9: longer than 5 MiB");
  // A file that cannot be opened is reported by failure(). rfind with position 0 tests for a
  // prefix, leaving the reason after the colon open because it may differ between systems.
  EXPECT_EQ(FileLines(dir.file("absent.rec")).failure().rfind("cannot read " + dir.file("absent.rec") + ": ", 0), 0u);
}

}  // namespace
}  // namespace escape
