/*
 * Parses a recording line by line into a header and then body items, checking records against the
 * ones before them. readHeader must succeed before next gives an item; next then takes one line
 * through nextLine and hands it to body, which picks the record by its keyword and takes its
 * fields with Fields. Frame counters and the lists of started requests and loads carry over
 * between lines. error_, cut_ and ended_ keep how reading stopped and decide what later calls
 * return. checkRecording drives the same reader to the end and keeps only the verdict.
 */
#include "session/recording_reader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace escape {

namespace {

// The fields of one line, taken from the left; each take names what it expected on failure.
class Fields {
 public:
  // rest_ is a view into the line, and nextLine puts the next line into the same text_, so each
  // line needs a new Fields.
  explicit Fields(std::string_view text) : rest_(text) {}

  // Leaves the space after the word in rest_, for separate() to step over or for finish() to
  // report when nothing follows it.
  bool word(std::string_view& out) {
    if (!separate()) return false;
    const std::size_t space = rest_.find(' ');
    out = rest_.substr(0, space);
    rest_ = space == std::string_view::npos ? std::string_view{} : rest_.substr(space);
    return !out.empty();
  }

  // from_chars fails on a value that does not fit Int, and the end test refuses leftovers, as in
  // "12a". out is written only on success.
  template <class Int> std::string integer(const char* name, Int lo, Int hi, Int& out) {
    std::string_view w;
    if (!word(w)) return std::string("missing ") + name;
    Int v{};
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || end != w.data() + w.size() || v < lo || v > hi)
      return std::string(name) + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
             ", not " + shown(w);
    out = v;
    return {};
  }

  std::string string(const char* name, std::string& out) {
    if (!separate()) return std::string("missing ") + name;
    // unquote itself moves rest_ past the closing quote, so spaces inside the string do not split
    // the field.
    if (std::string e = unquote(rest_, out); !e.empty()) return std::string(name) + ": " + e;
    return {};
  }

  std::string coordinate(const char* name, float& out) {
    std::string_view w;
    if (!word(w)) return std::string("missing ") + name;
    auto v = parseFloat(w);
    // parseFloat accepts nan and inf, which stored values may be but a point may not, so they are
    // refused here.
    if (!v || !std::isfinite(*v) || std::fabs(*v) > kMaxRecordedPoint)
      return std::string(name) + " must be a number of pixels within " + std::to_string(static_cast<int>(kMaxRecordedPoint)) +
             " of the screen's corner, not " + shown(w);
    // Puts the value on the quarter pixel even if the file does not: 12.3 is read as 12.25.
    out = recordedCoordinate(*v);
    return {};
  }

  std::string finish() const {
    if (!rest_.empty()) return "more fields than it takes: " + shown(rest_);
    return {};
  }

  // A field as a message shows it: at most 40 bytes, in quotes.
  static std::string shown(std::string_view w) {
    std::string s(w.substr(0, 40));
    // Control characters become "?", so a newline or an escape sequence from the file cannot break
    // up the one-line message.
    for (char& c : s)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return "\"" + s + (w.size() > 40 ? "...\"" : "\"");
  }

 private:
  // Steps over the one space before a field; false at the end of the line.
  bool separate() {
    if (rest_.empty()) return false;
    if (rest_.front() != ' ') return true;  // the first field of the line
    rest_.remove_prefix(1);
    // A second space, or one at the end of the line, would make an empty field, so both count as a
    // missing one.
    return !rest_.empty() && rest_.front() != ' ';
  }

  std::string_view rest_;
};

// Without a space, find gives npos and substr takes the whole line.
std::string_view keywordOf(std::string_view line) { return line.substr(0, line.find(' ')); }

}  // namespace

// line_ also counts a line that is cut short or too long, so the message names the line at fault.
// A file that stops early sets both cut_ and error_, so callers look at cut_ to tell it from a
// broken recording.
bool RecordingReader::nextLine() {
  switch (lines_.next(text_)) {
    case LineSource::Got::Line:
      ++line_;
      return true;
    case LineSource::Got::End:
      // error_ stays empty here, which is how next() knows a proper end from a failure.
      if (ended_) return false;  // the file ends after "end", as it should
      cut_ = true;
      error_ = "the recording stops after line " + std::to_string(line_) + " without \"end\" (the session was cut short)";
      return false;
    case LineSource::Got::CutShort:
      ++line_;
      cut_ = true;
      error_ = "the recording stops inside line " + std::to_string(line_) + " (the session was cut short)";
      return false;
    case LineSource::Got::TooLong:
      ++line_;
      error_ = "line " + std::to_string(line_) + ": longer than " + std::to_string(kMaxRecordingLine >> 20) + " MiB";
      return false;
    case LineSource::Got::Failed:
      error_ = lines_.failure();
      return false;
  }
  return false;
}

// Setting error_ makes the failure last: later calls of next() return Error without reading on.
RecordingReader::Next RecordingReader::fail(std::string what) {
  error_ = "line " + std::to_string(line_) + ": " + std::move(what);
  return Next::Error;
}

// Takes the fixed lines in their order, then settings and stored values in any mix until "start".
// A bad field is reported through the returned text alone, not through error_, so the caller must
// look at the result.
std::string RecordingReader::readHeader(SessionHeader& h) {
  h = SessionHeader{};
  // Reads the next line and checks only its keyword; the fields are taken after it returns. If the
  // file stops here, the message names the header line that was due.
  auto need = [&](std::string_view keyword) -> std::string {
    if (!nextLine()) return cut_ ? "the recording stops inside its header, before \"" + std::string(keyword) + "\"" : error_;
    if (keywordOf(text_) != keyword)
      return "line " + std::to_string(line_) + ": expected \"" + std::string(keyword) + "\", found " +
             Fields::shown(keywordOf(text_));
    return {};
  };
  auto bad = [&](const std::string& what) { return "line " + std::to_string(line_) + ": " + what; };

  if (!nextLine()) return cut_ ? "the file is empty or has no whole line: not a recording" : error_;
  {
    Fields f(text_);
    std::string_view magic;
    f.word(magic);
    int version = 0;
    // Tested before the version, so a file of another kind is called that, whatever follows its
    // first word.
    if (magic != kRecordingMagic) return "not a recording: its first line does not start with \"escape-recording\"";
    if (std::string e = f.integer("the format version", 0, std::numeric_limits<int>::max(), version); !e.empty())
      return bad(e);
    if (version != kRecordingFormatVersion) {
      // Set only for a readable number that differs; a malformed version is an ordinary error.
      versionMismatch_ = true;
      return "the recording is of format version " + std::to_string(version) + "; this build reads version " +
             std::to_string(kRecordingFormatVersion);
    }
    h.formatVersion = version;
  }
  std::string_view keyword;
  if (auto e = need("build"); !e.empty()) return e;
  {
    Fields f(text_);
    // Steps over the keyword that need() has matched, so that f stands at the first field.
    f.word(keyword);
    if (auto e = f.string("the build", h.build); !e.empty()) return bad(e);
    if (auto e = f.finish(); !e.empty()) return bad(e);
  }
  if (auto e = need("target"); !e.empty()) return e;
  {
    Fields f(text_);
    f.word(keyword);
    if (auto e = f.string("the target", h.target); !e.empty()) return bad(e);
    if (auto e = f.finish(); !e.empty()) return bad(e);
  }
  if (auto e = need("screen"); !e.empty()) return e;
  {
    Fields f(text_);
    f.word(keyword);
    if (auto e = f.integer("the width", 1, kMaxRecordedScreen, h.screenWidth); !e.empty()) return bad(e);
    if (auto e = f.integer("the height", 1, kMaxRecordedScreen, h.screenHeight); !e.empty()) return bad(e);
    if (auto e = f.finish(); !e.empty()) return bad(e);
  }
  if (auto e = need("seed"); !e.empty()) return e;
  {
    Fields f(text_);
    f.word(keyword);
    // The type is named because the plain 0 is an int and would not deduce the same Int as the
    // upper limit.
    if (auto e = f.integer<std::uint64_t>("the seed", 0, std::numeric_limits<std::uint64_t>::max(), h.seed); !e.empty())
      return bad(e);
    if (auto e = f.finish(); !e.empty()) return bad(e);
  }
  if (auto e = need("clock"); !e.empty()) return e;
  {
    Fields f(text_);
    f.word(keyword);
    LocalDateTime& t = h.clock;
    // Each row holds a name, a range and the place for the value, in the order of the line.
    // Seconds run to 60 to leave room for a leap second.
    for (auto [name, lo, hi, out] : {std::tuple{"the year", 1, 9999, &t.year}, {"the month", 1, 12, &t.month},
                                     {"the day", 1, 31, &t.day}, {"the hour", 0, 23, &t.hour},
                                     {"the minute", 0, 59, &t.minute}, {"the second", 0, 60, &t.second}})
      if (auto e = f.integer(name, lo, hi, *out); !e.empty()) return bad(e);
    if (auto e = f.finish(); !e.empty()) return bad(e);
  }
  std::size_t entries = 0;
  for (;;) {
    if (!nextLine()) return cut_ ? "the recording stops inside its header, before \"start\"" : error_;
    keyword = keywordOf(text_);
    if (keyword == "start") {
      // keywordOf drops what follows a space, so the whole line is compared to refuse "start 1".
      if (text_ != "start") return bad("\"start\" takes no fields");
      break;
    }
    if (keyword != "setting" && keyword != "store")
      return bad("expected \"setting\", \"store\" or \"start\", found " + Fields::shown(keyword));
    // Both kinds share one count and it is tested before the entry is stored, so the 4097th fails
    // whatever the mix.
    if (++entries > kMaxHeaderEntries)
      return bad("more than " + std::to_string(kMaxHeaderEntries) + " settings and stored values");
    Fields f(text_);
    f.word(keyword);
    std::string key, value;
    if (keyword == "setting") {
      if (auto e = f.string("the setting's name", key); !e.empty()) return bad(e);
      if (auto e = f.string("the setting's value", value); !e.empty()) return bad(e);
      if (auto e = f.finish(); !e.empty()) return bad(e);
      // emplace keeps the first value and returns false for a key already there, so a repeat is an
      // error and not a silent choice between two values.
      if (!h.settings.emplace(key, value).second) return bad("the setting " + Fields::shown(key) + " comes twice");
      continue;
    }
    if (auto e = f.string("the stored key", key); !e.empty()) return bad(e);
    std::string_view kind;
    if (!f.word(kind) || (kind != "i" && kind != "f")) return bad("a stored value is \"i\" and an int or \"f\" and a float");
    StoredValue v;
    if (kind == "i") {
      int i = 0;
      if (auto e = f.integer("the stored int", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), i);
          !e.empty())
        return bad(e);
      v = i;
    } else {
      std::string_view w;
      // A missing field and an unreadable one both give nullopt, so one test covers them. nan and
      // the infinities pass, as the progress record may hold them.
      auto parsed = f.word(w) ? parseFloat(w) : std::nullopt;
      if (!parsed) return bad("the stored float must be a number, nan, inf or -inf");
      v = *parsed;
    }
    if (auto e = f.finish(); !e.empty()) return bad(e);
    if (!h.store.emplace(key, v).second) return bad("the stored key " + Fields::shown(key) + " comes twice");
  }
  // Set only once the whole header holds; until then next() returns Error.
  headerRead_ = true;
  screenWidth_ = h.screenWidth;
  screenHeight_ = h.screenHeight;
  return {};
}

RecordingReader::Next RecordingReader::next(RecordedItem& item) {
  if (!headerRead_) {
    error_ = "the header has not been read";
    return Next::Error;
  }
  // A cut-short file has set error_ as well, so cut_ is left out here and keeps its own result
  // below, however often next() is called.
  if (!error_.empty() && !cut_) return Next::Error;
  if (cut_) return Next::CutShort;
  // nextLine returns false for three reasons: the file was cut, it ended properly after "end", or
  // reading failed.
  if (!nextLine()) return cut_ ? Next::CutShort : (ended_ && error_.empty() ? Next::End : Next::Error);
  if (ended_) return fail("a line after \"end\"");
  // Clears what the last record left, so a caller that reuses one item sees defaults in the fields
  // this kind does not fill.
  item = RecordedItem{};
  item.line = line_;
  return body(item);
}

// Takes one line's fields and updates the state that later lines are checked against. Some state
// changes before the last check of the line, which does no harm because a failure stops the reader
// for good.
RecordingReader::Next RecordingReader::body(RecordedItem& item) {
  using Kind = RecordedItem::Kind;
  // This test and the next guarantee a keyword of at least one character, which keyword.front()
  // below relies on.
  if (text_.empty()) return fail("an empty line");
  if (text_.front() == ' ') return fail("a line that starts with a space");
  Fields f(text_);
  std::string_view keyword;
  f.word(keyword);
  // The last step for a record that gives an item: it refuses leftover fields, so a branch need
  // only take the ones it knows.
  auto done = [&](Kind kind) -> Next {
    item.kind = kind;
    if (auto e = f.finish(); !e.empty()) return fail(e);
    return Next::Item;
  };
  // The number of a request or load that has started and not finished.
  auto number = [&](std::vector<bool>& started, const char* what) -> std::string {
    int n = -1;
    if (auto e = f.integer(what, 0, kMaxAnswered - 1, n); !e.empty()) return e;
    if (n >= static_cast<int>(started.size())) return std::string(what) + " " + std::to_string(n) + " has not started";
    if (started[static_cast<std::size_t>(n)]) return std::string(what) + " " + std::to_string(n) + " has finished already";
    item.n = n;
    return {};
  };

  const char first = keyword.front();
  // The first character is enough to know a step, since no keyword starts with a digit, a slash or
  // x.
  if ((first >= '0' && first <= '9') || first == '/' || first == 'x') {
    auto step = parseStep(keyword);
    if (!step || !std::isfinite(*step) || *step < 0 || *step > kMaxRecordedStep)
      return fail("a frame's step must be 0 to " + std::to_string(static_cast<int>(kMaxRecordedStep)) +
                  " s (microseconds, /D or x and 8 hex digits), not " + Fields::shown(keyword));
    // Counts this frame before comparing: 2400 frames may pass since the last checkpoint, and the
    // 2401st fails.
    if (++sinceCheck_ > kMaxFramesBetweenChecks)
      return fail("more than " + std::to_string(kMaxFramesBetweenChecks) + " frames without a checkpoint");
    haveStep_ = true;
    // Kept for the "f" lines that follow, which repeat this step without naming it.
    step_ = *step;
    ++frames_;
    item.step = step_;
    item.count = 1;
    return done(Kind::Frames);
  }
  if (keyword == "f") {
    if (!haveStep_) return fail("\"f\" before the first frame's step");
    std::int64_t n = 1;
    std::string_view peek;
    // Looks for a count on a copy, so f still stands before it for integer() to take. "f" alone
    // means one frame; "f " also finds no count, but done() then refuses the trailing space.
    Fields probe = f;
    if (probe.word(peek))
      if (auto e = f.integer<std::int64_t>("the frame count", 1, kMaxFramesBetweenChecks, n); !e.empty()) return fail(e);
    // Tested before adding, so a run that would cross the limit is refused whole: 2399 frames and
    // "f 2" make 2401. n is at most 2400, so the sum cannot overflow.
    if (sinceCheck_ + n > kMaxFramesBetweenChecks)
      return fail("more than " + std::to_string(kMaxFramesBetweenChecks) + " frames without a checkpoint");
    sinceCheck_ += n;
    frames_ += n;
    item.step = step_;
    item.count = n;
    return done(Kind::Frames);
  }
  if (keyword == "c") {
    item.finger.phase = FingerPhase::Cancel;
    return done(Kind::Finger);
  }
  if (keyword == "p" || keyword == "m" || keyword == "r") {
    item.finger.phase = keyword == "p" ? FingerPhase::Press
                        : keyword == "m" ? FingerPhase::Move
                                         : FingerPhase::Release;
    if (auto e = f.coordinate("x", item.finger.point.x); !e.empty()) return fail(e);
    if (auto e = f.coordinate("y", item.finger.point.y); !e.empty()) return fail(e);
    return done(Kind::Finger);
  }
  if (keyword == "pause") return done(Kind::Pause);
  if (keyword == "resume") return done(Kind::Resume);
  if (keyword == "close") return done(Kind::Close);
  if (keyword == "size") {
    if (auto e = f.integer("the width", 1, kMaxRecordedScreen, item.width); !e.empty()) return fail(e);
    if (auto e = f.integer("the height", 1, kMaxRecordedScreen, item.height); !e.empty()) return fail(e);
    return done(Kind::Size);
  }
  if (keyword == "get" || keyword == "file") {
    // Requests and file loads are numbered apart, each from 0, so the two lists must not be mixed.
    std::vector<bool>& started = keyword == "get" ? requestDone_ : loadDone_;
    const char* what = keyword == "get" ? "request" : "file load";
    if (auto e = f.integer(what, 0, kMaxAnswered - 1, item.n); !e.empty()) return fail(e);
    // The next number equals the count started so far, which keeps a number usable as an index.
    // With the range above, it also limits how long the list can grow.
    if (item.n != static_cast<int>(started.size()))
      return fail(std::string(what) + " " + std::to_string(item.n) + " starts out of order: the next is " +
                  std::to_string(started.size()));
    if (auto e = f.string(keyword == "get" ? "the URL" : "the path", item.text); !e.empty()) return fail(e);
    started.push_back(false);
    return done(keyword == "get" ? Kind::HttpGet : Kind::FileLoad);
  }
  if (keyword == "progress") {
    if (auto e = number(requestDone_, "request"); !e.empty()) return fail(e);
    std::string_view w;
    auto p = f.word(w) ? parseFloat(w) : std::nullopt;
    // Written as a negated range so that nan, which parseFloat accepts, fails both comparisons and
    // is refused.
    if (!p || !(*p >= 0 && *p <= 1)) return fail("the progress must be a number from 0 to 1");
    item.progress = *p;
    return done(Kind::HttpProgress);
  }
  if (keyword == "done") {
    if (auto e = number(requestDone_, "request"); !e.empty()) return fail(e);
    if (auto e = f.integer("the HTTP status", 0, 999, item.status); !e.empty()) return fail(e);
    if (auto e = f.string("the error", item.text); !e.empty()) return fail(e);
    if (auto e = f.string("the body", item.body); !e.empty()) return fail(e);
    // From here number() refuses this request, so a second "done" or a late "progress" is an
    // error.
    requestDone_[static_cast<std::size_t>(item.n)] = true;
    return done(Kind::HttpDone);
  }
  if (keyword == "loaded") {
    if (auto e = number(loadDone_, "file load"); !e.empty()) return fail(e);
    if (auto e = f.string("the error", item.text); !e.empty()) return fail(e);
    loadDone_[static_cast<std::size_t>(item.n)] = true;
    return done(Kind::FileLoaded);
  }
  if (keyword == "check") {
    Checkpoint& c = item.check;
    if (auto e = f.integer<std::int64_t>("the frame", 1, std::numeric_limits<std::int64_t>::max(), c.frame); !e.empty())
      return fail(e);
    // frames_ counts the frames inside "f" lines too: a step and then "f 59" must be followed by
    // "check 60".
    if (c.frame != frames_)
      return fail("a checkpoint of frame " + std::to_string(c.frame) + " after frame " + std::to_string(frames_));
    constexpr auto lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
    if (auto e = f.integer<std::int32_t>("the main state", lo, hi, c.mainState); !e.empty()) return fail(e);
    if (auto e = f.integer<std::int32_t>("the sub-state", lo, hi, c.subState); !e.empty()) return fail(e);
    // The pointers let one loop fill both hashes, in the order they stand on the line.
    for (auto [name, out] : {std::pair{"the progress record's hash", &c.store}, {"the draw list's hash", &c.draw}}) {
      std::string_view w;
      auto hash = f.word(w) ? parseHash(w) : std::nullopt;
      if (!hash) return fail(std::string(name) + " must be 16 hex digits");
      *out = *hash;
    }
    // Starts the allowance of frames anew; only a checkpoint whose fields have been read gets
    // here.
    sinceCheck_ = 0;
    return done(Kind::Check);
  }
  if (keyword == "end") {
    // Checked by hand, as "end" gives no item and so does not go through done(). ended_ then
    // changes what nextLine and next() make of whatever comes after.
    if (auto e = f.finish(); !e.empty()) return fail(e);
    ended_ = true;
    return Next::End;
  }
  return fail("unknown record " + Fields::shown(keyword));
}

// Uses a reader and header of its own, so nothing but the verdict comes out, and lines is used up
// afterwards. Replaying needs a fresh source.
std::string checkRecording(LineSource& lines, bool* versionMismatch) {
  RecordingReader reader(lines);
  SessionHeader header;
  if (std::string e = reader.readHeader(header); !e.empty()) {
    // Written only when the header fails, so the caller must set the flag to false beforehand.
    if (versionMismatch) *versionMismatch = reader.versionMismatch();
    return e;
  }
  RecordedItem item;
  for (;;) {
    switch (reader.next(item)) {
      case RecordingReader::Next::Item: continue;
      // The reader stops at the "end" line itself, so it takes one more call to find out whether
      // another line follows.
      case RecordingReader::Next::End:
        // Nothing may follow "end".
        return reader.next(item) == RecordingReader::Next::Error ? reader.error() : std::string();
      // A recording without "end" passes, since the records before the cut have been checked and
      // can still be replayed.
      case RecordingReader::Next::CutShort: return {};
      case RecordingReader::Next::Error: return reader.error();
    }
  }
}

}  // namespace escape
