// What the hub makes of the store it starts on: which "check" continues a record, what happens to
// a store that holds something else, the ranges the fields are read into, and that permanent
// storage only ever holds a whole record or none.
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game_world.h"

namespace escape::testing {
namespace {

// 1 + 4 + 3 x 30 = 95. A full record that has lost its check key therefore holds 94, the count
// quoted in the log lines expected below.
constexpr std::size_t kRecordKeys = 95;  // check, four fields, three per stage slot

// The record the game writes for a player who cleared stages 0 to 4, with data_open[5] open.
MemoryStore::Values playedRecord() {
  // Written in the kinds a save uses: the volume is a float, everything else an int. The volume of
  // 0 and the look count of 3 also differ from a first-run record, so loading this record cannot
  // be mistaken for starting a new one.
  MemoryStore::Values v = {{"check", 1},          {"data_volume", 0.0f},   {"data_is_review", 1},
                           {"data_hint_look_count", 3}, {"data_send_cpe", 0}};
  for (int i = 0; i < 30; ++i) {
    const std::string n = "[" + std::to_string(i) + "]";
    // Stages 0 to 5 are open but only 0 to 4 are cleared. data_clear[4] is thus 1 here and 0 in a
    // new record, which is why the tests below read it to tell which of the two they are looking
    // at.
    v["data_open" + n] = i <= 5 ? 1 : 0;
    v["data_clear" + n] = i < 5 ? 1 : 0;
    v["data_hint_count" + n] = i == 2 ? 2 : 0;
  }
  return v;
}

// A MemoryStore that notes the size of its committed contents after every call that can change
// them, and whose setAside can be made to fail.
class WatchedStore final : public KeyValueStore {
 public:
  // The initial contents are not noted, so committedSizes stays empty until the game itself calls
  // something that can change the store.
  explicit WatchedStore(MemoryStore::Values initial) : inner(std::move(initial)) {}
  std::optional<StoredValue> read(std::string_view key) const override { return inner.read(key); }
  void setInt(std::string_view key, int value) override {
    inner.setInt(key, value);
    // Noted after each single write, not just at the commit. A record written key by key outside a
    // batch would show up here as partial sizes, while writes held back by a batch leave the
    // committed size as it was.
    note();
  }
  void setFloat(std::string_view key, float value) override {
    inner.setFloat(key, value);
    note();
  }
  void deleteAll() override {
    inner.deleteAll();
    note();
  }
  std::vector<std::string> keys() const override { return inner.keys(); }
  std::optional<std::string> setAside() override {
    // A refusal leaves the inner store untouched, so there is no size to note; nullopt is how the
    // caller learns that nothing was kept.
    if (!canSetAside) return std::nullopt;
    auto kept = inner.setAside();
    note();
    return kept;
  }
  void beginBatch() override { inner.beginBatch(); }
  void commitBatch() override {
    inner.commitBatch();
    note();
  }
  // Nothing is noted here, since a rollback only drops writes that were never committed.
  void rollbackBatch() override { inner.rollbackBatch(); }

  MemoryStore inner;
  bool canSetAside = true;
  // One entry per noted call, in call order. Only sizes are kept, so a test that cares about the
  // contents has to look at inner.committed().
  std::vector<std::size_t> committedSizes;

 private:
  void note() { committedSizes.push_back(inner.committed().size()); }
};

// The whole line has to match, including counts and punctuation, so a reworded message fails the
// tests that use this.
bool hasLine(GameWorld& g, const std::string& line) {
  const auto& lines = g.world->log().lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(RecordLoad, PermanentStorageHoldsAWholeRecordOrNone) {
  MemoryStore::Values unreadable = playedRecord();
  // The key stays in place with a value that does not count as a check, so this store still has 95
  // keys and its start size equals that of a whole record.
  unreadable["check"] = 0.5f;
  const struct {
    const char* name;
    MemoryStore::Values start;
  } cases[] = {
      {"a new store", {}},
      {"a store with only its check key", {{"check", 1}}},
      {"a record without a readable check", unreadable},
  };
  for (const auto& c : cases) {
    // Declared before the world, which is given a pointer to it, so that it is destroyed after the
    // world.
    WatchedStore store(c.start);
    GameWorld g({.store = &store});
    // Without this, a world that never wrote would pass the loop below with no size to examine.
    ASSERT_FALSE(store.committedSizes.empty()) << c.name;
    // The store's own start size is allowed because the old contents may stand until they are
    // replaced. For the store with only a check key that admits 0, 1 and 95; for the other two
    // cases only 0 and 95.
    for (std::size_t size : store.committedSizes)
      EXPECT_TRUE(size == 0 || size == kRecordKeys || size == c.start.size())
          << c.name << ": permanent storage went through " << size << " keys";
    EXPECT_EQ(store.inner.committed().size(), kRecordKeys) << c.name;
    EXPECT_EQ(store.inner.committed().at("check"), StoredValue(1)) << c.name;
    EXPECT_EQ(store.inner.committed().at("data_open[0]"), StoredValue(1)) << c.name;
  }
}

// The last row shows that an int other than 1 continues the record as well. A float of 0.5 does
// not, as the next test checks.
TEST(RecordLoad, ACheckOfOneInAnyNumericFormContinuesTheRecord) {
  const struct {
    const char* name;
    StoredValue check;
  } cases[] = {{"the int 1", 1}, {"the float 1.0", 1.0f}, {"the int 7", 7}};
  for (const auto& c : cases) {
    MemoryStore::Values start = playedRecord();
    start["check"] = c.check;
    MemoryStore store(start);
    GameWorld g({.store = &store});
    // It has to be the very first line, so nothing may be reported before the record is continued.
    EXPECT_EQ(g.world->log().lines().at(0), "=== CONTINUE DATA ===") << c.name;
    EXPECT_EQ(g.hubState().data_clear[4], 1) << c.name;
    EXPECT_EQ(g.hubState().data_open[5], 1) << c.name;
    EXPECT_TRUE(store.setAsideRecords().empty()) << c.name;
    // Loading also writes the record back, so the stored copy is checked too: progress must
    // survive the start, not just reach memory.
    EXPECT_EQ(store.committed().at("data_clear[4]"), StoredValue(1)) << c.name;
  }
}

TEST(RecordLoad, AStoreWithoutAReadableCheckIsKeptAsideBeforeANewRecord) {
  const struct {
    const char* name;
    std::optional<StoredValue> check;
    const char* found;
  } cases[] = {
      {"no check", std::nullopt, "no check key"},
      {"a check of 0", 0, "a check key of the int 0"},
      {"a check of 0.5", 0.5f, "a check key of the float 0.5"},
      {"a check of 0.0", 0.0f, "a check key of the float 0"},
      {"a check of NaN", std::numeric_limits<float>::quiet_NaN(), "a check key of the float nan"},
  };
  for (const auto& c : cases) {
    MemoryStore::Values start = playedRecord();
    start.erase("check");
    // The key was erased first, so a row with nullopt leaves it missing and the other rows put
    // their own value in its place.
    if (c.check) start["check"] = *c.check;
    MemoryStore store(start);
    GameWorld g({.store = &store});
    // The 94 leaves out the check key. It is the same for the row without one, whose store holds
    // 94 keys, and for the other rows, whose stores hold 95.
    EXPECT_TRUE(hasLine(g, "progress: the store holds 94 keys but " + std::string(c.found) +
                               "; kept them as memory record 1 and starting a new record"))
        << c.name;
    EXPECT_TRUE(g.world->log().contains("=== RESET DATA ===")) << c.name;
    // An assertion that stops the test, because the next lines index the first kept record.
    ASSERT_EQ(store.setAsideRecords().size(), 1u) << c.name;
    EXPECT_EQ(store.setAsideRecords()[0].at("data_clear[4]"), StoredValue(1)) << c.name;
    // The check key is kept along with the rest, whatever its value: 94 keys for the first row, 95
    // for the others.
    EXPECT_EQ(store.setAsideRecords()[0].size(), start.size()) << c.name;
    EXPECT_EQ(store.committed().at("data_clear[4]"), StoredValue(0)) << c.name << ": the new record";
    EXPECT_EQ(store.committed().at("check"), StoredValue(1)) << c.name;
  }
}

// A check of 1 would normally continue the record, but with no other key there is no progress to
// continue and nothing worth keeping aside.
TEST(RecordLoad, AStoreWithOnlyItsCheckKeyStartsANewRecord) {
  MemoryStore store({{"check", 1}});
  GameWorld g({.store = &store});
  EXPECT_TRUE(hasLine(g, "progress: the store holds its check key and nothing else; starting a new record"));
  EXPECT_TRUE(g.world->log().contains("=== RESET DATA ==="));
  EXPECT_EQ(g.hubState().data_open[0], 1) << "stage 0 can be entered";
  // This tells a new record from a continued one: continuing with data_volume missing would give
  // 0, sound off.
  EXPECT_FLOAT_EQ(g.hubState().data_volume, 1) << "the sound is on";
  EXPECT_TRUE(store.setAsideRecords().empty());
  EXPECT_EQ(store.committed().size(), kRecordKeys);
}

TEST(RecordLoad, AStoreThatCannotBeKeptAsideIsNeverWrittenOver) {
  MemoryStore::Values start = playedRecord();
  start.erase("check");
  WatchedStore store(start);
  // Has to be set before the world is built, since the record is loaded while the world is
  // constructed.
  store.canSetAside = false;
  GameWorld g({.store = &store});
  EXPECT_TRUE(hasLine(g, "progress: the store holds 94 keys but no check key and they could not be kept "
                         "aside; this run's progress is not saved"));
  EXPECT_EQ(g.hubState().data_clear[4], 0) << "the run starts a new record in memory";
  // Changes a value before saving, so that a later save has something new it could write.
  g.hubState().data_clear[0] = 1;
  g.hub().saveData();
  // The whole contents are compared, not just the size, so overwriting a single value would fail
  // as well. The old record stays as it was for another start to find.
  EXPECT_EQ(store.inner.committed(), start) << "neither the first save nor a later one writes";
}

// Each field read from a value the game never writes (or missing): what the game uses, and the
// log line. What is used is always a value the game itself could have written.
TEST(RecordLoad, ValuesTheGameNeverWritesAreMendedToOnesItCould) {
  using S = MainProcessCode::Statics;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // These capture nothing, so they convert to the plain function pointer in the table. They return
  // double because it holds both the float volume and every int exactly, which lets one column of
  // expected values serve all fields.
  auto volume = [](const S& s) -> double { return s.data_volume; };
  auto open0 = [](const S& s) -> double { return s.data_open[0]; };
  auto open7 = [](const S& s) -> double { return s.data_open[7]; };
  auto cpe = [](const S& s) -> double { return s.data_send_cpe; };
  // The rows follow one rule per kind of field. The volume is 0 or 1 and anything else becomes 0,
  // even 0.999. Flags turn nonzero numbers into 1 and NaN into 0, except that the first stage is
  // always 1. A hint count outside 0 to 2 falls back to 0 rather than to the nearest end, so 3
  // gives 0. The look count is clamped to 0 to 1000000000.
  const struct {
    const char* key;
    std::optional<StoredValue> stored;  // nullopt: the key is missing
    double used;
    const char* line;  // nullptr: no line
    double (*field)(const S&);
  } cases[] = {
      {"data_volume", nan, 0, "data_volume holds the float nan; using 0", volume},
      {"data_volume", inf, 0, "data_volume holds the float inf; using 0", volume},
      {"data_volume", -3.0f, 0, "data_volume holds the float -3; using 0", volume},
      {"data_volume", 0.5f, 0, "data_volume holds the float 0.5; using 0", volume},
      {"data_volume", 0.999f, 0, "data_volume holds the float 0.999; using 0", volume},
      {"data_volume", 2, 0, "data_volume holds the int 2; using 0", volume},
      {"data_volume", 1, 1, nullptr, volume},
      {"data_volume", 0.0f, 0, nullptr, volume},
      // One bit away from a real record: without the mend no stage could ever be entered.
      {"data_open[0]", 0, 1, "data_open[0] holds the int 0; using 1, the first stage is always open", open0},
      {"data_open[0]", std::nullopt, 1, "data_open[0] is missing; using 1, the first stage is always open", open0},
      {"data_open[0]", nan, 1, "data_open[0] holds the float nan; using 1, the first stage is always open", open0},
      {"data_open[0]", 0.0f, 1, "data_open[0] holds the float 0; using 1, the first stage is always open", open0},
      {"data_open[0]", 3, 1, "data_open[0] holds the int 3; using 1", open0},
      {"data_open[0]", 1.0f, 1, nullptr, open0},
      {"data_open[7]", 7, 1, "data_open[7] holds the int 7; using 1", open7},
      {"data_open[7]", -5, 1, "data_open[7] holds the int -5; using 1", open7},
      {"data_open[7]", 1.0f, 1, nullptr, open7},
      {"data_open[7]", nan, 0, "data_open[7] holds the float nan; using 0", open7},
      {"data_open[7]", std::nullopt, 0, nullptr, open7},
      {"data_clear[7]", 2, 1, "data_clear[7] holds the int 2; using 1", [](const S& s) -> double { return s.data_clear[7]; }},
      {"data_is_review", 9, 1, "data_is_review holds the int 9; using 1", [](const S& s) -> double { return s.data_is_review; }},
      {"data_hint_count[2]", 3, 0, "data_hint_count[2] holds the int 3; using 0", [](const S& s) -> double { return s.data_hint_count[2]; }},
      {"data_hint_count[2]", -1, 0, "data_hint_count[2] holds the int -1; using 0", [](const S& s) -> double { return s.data_hint_count[2]; }},
      {"data_hint_count[2]", 1.0f, 1, nullptr, [](const S& s) -> double { return s.data_hint_count[2]; }},
      {"data_hint_look_count", -4, 0, "data_hint_look_count holds the int -4; using 0", [](const S& s) -> double { return s.data_hint_look_count; }},
      {"data_hint_look_count", std::numeric_limits<int>::max(), 1'000'000'000,
       "data_hint_look_count holds the int 2147483647; using 1000000000", [](const S& s) -> double { return s.data_hint_look_count; }},
      {"data_hint_look_count", 1e30f, 1'000'000'000, "data_hint_look_count holds the float 1e+30; using 1000000000",
       [](const S& s) -> double { return s.data_hint_look_count; }},
      // The game only carries the mark: a first run writes 0, and it reads as a flag.
      {"data_send_cpe", std::numeric_limits<int>::min(), 1, "data_send_cpe holds the int -2147483648; using 1", cpe},
      {"data_send_cpe", 2.5f, 1, "data_send_cpe holds the float 2.5; using 1", cpe},
      {"data_send_cpe", 1, 1, nullptr, cpe},
      {"data_send_cpe", 0, 0, nullptr, cpe},
  };
  for (const auto& c : cases) {
    // Each row starts from a fresh full record and alters one key, so any progress line must come
    // from that key.
    MemoryStore::Values start = playedRecord();
    start.erase(c.key);
    if (c.stored) start[c.key] = *c.stored;
    MemoryStore store(start);
    GameWorld g({.store = &store});
    const std::string label = std::string(c.key) + " = " + (c.stored ? describe(*c.stored) : "missing");
    EXPECT_EQ(c.field(g.hubState()), c.used) << label;
    const auto& lines = g.world->log().lines();
    // Counts the lines that begin with the prefix. Exactly one is expected for a mended value,
    // which also shows that the other 94 keys load without a complaint.
    const auto progressLines = std::count_if(lines.begin(), lines.end(),
                                             [](const std::string& l) { return l.rfind("progress: ", 0) == 0; });
    if (c.line) {
      EXPECT_TRUE(hasLine(g, "progress: " + std::string(c.line))) << label;
      EXPECT_EQ(progressLines, 1) << label;
    } else {
      // A value in the other numeric kind is accepted silently, such as the int 1 for the volume,
      // and so is a missing data_open[7], which reads as 0.
      EXPECT_EQ(progressLines, 0) << label;
    }
    // The record written back holds what the game uses, in the kind the game writes.
    const StoredValue saved = store.committed().at(c.key);
    // The volume is the one field saved as a float. An int 1 read for it is written back as 1.0f,
    // while a float 1.0 read for data_open[7] is written back as the int 1.
    if (std::string(c.key) == "data_volume") {
      EXPECT_EQ(saved, StoredValue(static_cast<float>(c.used))) << label;
    } else {
      EXPECT_EQ(saved, StoredValue(static_cast<int>(c.used))) << label;
    }
  }
}

}  // namespace
}  // namespace escape::testing
