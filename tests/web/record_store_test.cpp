/*
 * Runs the record store against an in-memory slot that can be told to fail. The store loads the
 * slot's record when it is built, answers reads from memory and writes the whole record back on
 * each change, or once per batch. The tests watch three things together: the values the store
 * returns, the record left in the slot and the lines in the log. Building a second store on the
 * same slot plays the part of the next start of the game.
 */
#include "web/record_store.h"

#include <gtest/gtest.h>

#include "web/progress_record.h"

namespace escape {
namespace {

// localStorage as the store sees it: a record, its saves, and failures on demand.
class FakeSlot : public RecordSlot {
 public:
  std::optional<std::string> load(std::string& error) override {
    // The error is left untouched when reading works, and the record is returned in either case.
    if (!readError.empty()) error = readError;
    return record;
  }
  std::string save(const std::string& text) override {
    // An empty result means success. A failed save returns before the record and the counter
    // change, so saves counts successful writes only.
    if (!saveError.empty()) return saveError;
    record = text;
    ++saves;
    return {};
  }
  std::string keepAside(const std::string& text) override {
    // An empty name tells the store that nothing was kept. On success the record itself stays in
    // place; emptying it is up to the store.
    if (!canKeepAside) return {};
    aside = text;
    return "escape.progress.damaged";
  }
  std::string name() const override { return "localStorage 'escape.progress'"; }

  // The saved values (empty when nothing is saved).
  MemoryStore::Values saved() const {
    std::string error;
    // Undecodable text also gives an empty map, so a test that cares about the difference must
    // look at record itself.
    return record ? decodeProgress(*record, error).value_or(MemoryStore::Values{}) : MemoryStore::Values{};
  }

  std::optional<std::string> record;
  std::string readError, saveError, aside;
  int saves = 0;
  bool canKeepAside = true;
};

class RecordStoreTest : public ::testing::Test {
 protected:
  FakeSlot slot;
  Log log;
};

TEST_F(RecordStoreTest, AWriteOutsideABatchIsSavedAtOnceAndReadBackByTheNextStore) {
  {
    // The first store is gone before the second is built, so the values read later can only have
    // come through the slot.
    RecordStore store(slot, log);
    store.setInt("data_open[1]", 1);
    EXPECT_EQ(slot.saves, 1);
    store.setFloat("data_volume", 0.5f);
    EXPECT_EQ(slot.saves, 2);
  }
  RecordStore again(slot, log);
  EXPECT_EQ(again.getInt("data_open[1]"), 1);
  EXPECT_EQ(again.getFloat("data_volume"), 0.5f);
  EXPECT_FALSE(again.has("missing"));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(RecordStoreTest, ABatchIsOneSaveAtTheOutermostCommit) {
  RecordStore store(slot, log);
  store.setInt("before", 1);
  store.beginBatch();
  store.setInt("a", 1);
  store.beginBatch();
  store.setInt("b", 2);
  // The inner commit closes just its own level. The count stays at the 1 made by "before" until
  // the outer commit brings it to 2.
  store.commitBatch();
  EXPECT_EQ(store.getInt("b"), 2) << "reads see the open batch";
  EXPECT_EQ(slot.saves, 1) << "nothing saved while the batch is open";
  EXPECT_EQ(slot.saved(), (MemoryStore::Values{{"before", 1}}));
  store.commitBatch();
  EXPECT_EQ(slot.saves, 2);
  EXPECT_EQ(slot.saved(), (MemoryStore::Values{{"a", 1}, {"b", 2}, {"before", 1}}));
  store.commitBatch();  // outside a batch: nothing
  EXPECT_EQ(slot.saves, 2);
}

TEST_F(RecordStoreTest, ARolledBackBatchLeavesThePreviousRecordWhole) {
  RecordStore store(slot, log);
  store.setInt("kept", 1);
  store.beginBatch();
  store.beginBatch();
  store.setInt("kept", 2);
  store.deleteAll();
  // One rollback ends both levels and brings back the values from before the outermost beginBatch,
  // undoing the set and the deleteAll alike.
  store.rollbackBatch();
  store.commitBatch();  // the batch is closed: does nothing
  EXPECT_EQ(store.getInt("kept"), 1);
  EXPECT_EQ(slot.saves, 1);
  // With no batch open, deleting is a change like any other and saves an empty record at once.
  store.deleteAll();
  EXPECT_EQ(slot.saves, 2);
  EXPECT_TRUE(slot.saved().empty());
}

TEST_F(RecordStoreTest, ADamagedRecordIsKeptAsideAndTheGameStartsAfresh) {
  slot.record = R"({"format": "escape-progress-1", "values": {"data_open[1]": )";
  RecordStore store(slot, log);
  EXPECT_FALSE(store.has("data_open[1]"));
  // The raw text is kept, cut-off JSON included, and building the store does not overwrite the
  // damaged record in the slot.
  EXPECT_EQ(slot.aside, *slot.record);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0],
            "progress: the record in localStorage 'escape.progress' is damaged (not JSON); kept it as "
            "'escape.progress.damaged' and starting with no progress");
}

TEST_F(RecordStoreTest, SetAsideKeepsTheSavedRecordAndSavesAnEmptyOne) {
  RecordStore store(slot, log);
  store.setInt("data_clear[3]", 1);
  store.setFloat("check", 0.5f);
  // Keys come back in sorted order, not in the order they were set.
  EXPECT_EQ(store.keys(), (std::vector<std::string>{"check", "data_clear[3]"}));
  const std::string before = *slot.record;

  // Keeping the copy has to come before emptying the record; if the copy fails, the only saved
  // progress must remain where it is.
  slot.canKeepAside = false;
  EXPECT_EQ(store.setAside(), std::nullopt);
  EXPECT_EQ(*slot.record, before) << "nothing removed when nothing could be kept";
  EXPECT_EQ(log.lines().back(),
            "progress: the record in localStorage 'escape.progress' could not be kept aside; it stays as it was");

  slot.canKeepAside = true;
  EXPECT_EQ(store.setAside(), "escape.progress.damaged");
  EXPECT_EQ(slot.aside, before);
  EXPECT_TRUE(slot.saved().empty());
  EXPECT_TRUE(store.keys().empty());
  EXPECT_EQ(log.lines().back(),
            "progress: kept the record in localStorage 'escape.progress' as 'escape.progress.damaged' and emptied it");
}

TEST_F(RecordStoreTest, StorageThatFailsIsLoggedAndNeverEndsTheGame) {
  slot.readError = "SecurityError: The operation is insecure.";
  slot.saveError = "QuotaExceededError: the quota has been exceeded.";
  // The read failure is logged while the store is built and the save failure at the first set,
  // which fixes the order of the two lines.
  RecordStore store(slot, log);
  store.setInt("a", 1);
  EXPECT_EQ(store.getInt("a"), 1) << "the progress lives on in memory";
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0],
            "progress: cannot read localStorage 'escape.progress': SecurityError: The operation is insecure.; "
            "starting with no progress");
  EXPECT_EQ(log.lines()[1],
            "progress: cannot save to localStorage 'escape.progress': QuotaExceededError: the quota has been exceeded.");
  slot.saveError.clear();
  // Each save writes all values in memory, so "a" reaches the slot along with "b" without a
  // separate retry.
  store.setInt("b", 2);
  EXPECT_EQ(slot.saved(), (MemoryStore::Values{{"a", 1}, {"b", 2}})) << "the next save carries the failed one";
}

}  // namespace
}  // namespace escape
