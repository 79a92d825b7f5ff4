/*
 * Checks a key-value store held in memory, from typed reads with fallbacks to batches of writes
 * that are saved or dropped together. The tests compare two views of one store: the getters, which
 * see an open batch, and committed(), which shows only what has been saved. Outside a batch a
 * write reaches both at once; inside one it reaches committed() when the outermost level commits,
 * and a rollback at any level discards the whole batch. StoreBatch ties this to a scope: it opens
 * a level when constructed and, unless it was ended by hand, commits or rolls back when destroyed.
 */
#include "platform/memory_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace escape {
namespace {

// A value is stored with its kind, and a getter answers only for its own kind. 0.75 and 2.5 have
// exact float forms, so plain equality is enough here.
TEST(KeyValueStoreTest, GettersGiveTheFallbackForMissingKeysAndTheOtherKind) {
  MemoryStore store;
  store.setInt("stage", 13);
  store.setFloat("volume", 0.75f);

  EXPECT_EQ(store.getInt("stage", -1), 13);
  EXPECT_EQ(store.getFloat("volume", -1), 0.75f);
  EXPECT_EQ(store.getInt("volume", -1), -1) << "a float key must not read as an int";
  EXPECT_EQ(store.getFloat("stage", -1), -1) << "an int key must not read as a float";
  EXPECT_EQ(store.getInt("missing", 7), 7);
  EXPECT_EQ(store.getFloat("missing", 2.5f), 2.5f);
  EXPECT_EQ(store.getInt("missing"), 0);
  EXPECT_EQ(store.getFloat("missing"), 0.0f);
  EXPECT_TRUE(store.has("stage"));
  EXPECT_TRUE(store.has("volume"));
  EXPECT_FALSE(store.has("missing"));
}

TEST(KeyValueStoreTest, KeysAreExactAndByteWise) {
  MemoryStore store;
  store.setInt("", 1);
  store.setInt("Stage", 2);
  store.setInt("stage", 3);
  // The explicit length 3 keeps the zero byte and the b in the key. If keys were cut at a zero
  // byte, the lookup of "a" at the end would succeed.
  store.setInt(std::string_view("a\0b", 3), 4);
  EXPECT_EQ(store.getInt(""), 1);
  EXPECT_EQ(store.getInt("Stage"), 2);
  EXPECT_EQ(store.getInt("stage"), 3);
  EXPECT_EQ(store.getInt(std::string_view("a\0b", 3)), 4);
  EXPECT_FALSE(store.has("a"));
}

TEST(MemoryStoreTest, OverwriteReplacesValueAndKind) {
  MemoryStore store;
  store.setInt("hint", 1);
  store.setInt("hint", 2);
  EXPECT_EQ(store.getInt("hint"), 2);
  store.setFloat("hint", 2.0f);
  ASSERT_TRUE(store.read("hint"));
  // StoredValue is a variant, so equality compares the kind as well as the number: the float 2
  // does not equal the int 2.
  EXPECT_EQ(*store.read("hint"), StoredValue(2.0f));
  EXPECT_EQ(store.getInt("hint", -1), -1);
  store.setInt("hint", 3);
  EXPECT_EQ(*store.read("hint"), StoredValue(3));
}

TEST(MemoryStoreTest, NanStaysAFloat) {
  MemoryStore store;
  store.setFloat("x", std::numeric_limits<float>::quiet_NaN());
  ASSERT_TRUE(store.read("x"));
  // NaN is unequal even to itself, so the kind is checked first and the value with isnan. The
  // fallback 1 could not pass that check, so the NaN must come from the store.
  ASSERT_TRUE(std::holds_alternative<float>(*store.read("x")));
  EXPECT_TRUE(std::isnan(store.getFloat("x", 1)));
}

TEST(MemoryStoreTest, DeleteAllRemovesEveryKey) {
  MemoryStore store({{"a", 1}, {"b", 2.0f}});
  EXPECT_TRUE(store.has("a"));
  // With no batch open the deletion is saved at once, and the store stays usable for new keys.
  store.deleteAll();
  EXPECT_FALSE(store.has("a"));
  EXPECT_FALSE(store.has("b"));
  EXPECT_TRUE(store.committed().empty());
  store.setInt("a", 5);
  EXPECT_EQ(store.getInt("a"), 5);
}

TEST(MemoryStoreTest, WritesOutsideABatchAreCommittedAtOnce) {
  MemoryStore store;
  store.setInt("a", 1);
  EXPECT_EQ(store.committed(), MemoryStore::Values({{"a", 1}}));
}

// The committed values change in one go: stage goes from 1 to 2, time is added, and coins, which
// the batch never touched, keeps its 10.
TEST(MemoryStoreTest, BatchReachesStorageOnlyAtCommit) {
  MemoryStore store({{"stage", 1}, {"coins", 10}});
  store.beginBatch();
  store.setInt("stage", 2);
  store.setFloat("time", 12.5f);
  EXPECT_EQ(store.getInt("stage"), 2) << "reads see the open batch";
  EXPECT_EQ(store.committed(), MemoryStore::Values({{"stage", 1}, {"coins", 10}}));
  store.commitBatch();
  EXPECT_EQ(store.committed(), MemoryStore::Values({{"stage", 2}, {"coins", 10}, {"time", 12.5f}}));
}

TEST(MemoryStoreTest, RollbackRestoresThePreviousSaveIncludingDeleteAll) {
  MemoryStore store({{"stage", 1}});
  store.beginBatch();
  // deleteAll belongs to the batch like any other write, so the rollback brings stage back as well
  // as dropping other.
  store.deleteAll();
  store.setInt("other", 9);
  store.rollbackBatch();
  EXPECT_EQ(store.getInt("stage"), 1);
  EXPECT_FALSE(store.has("other"));
  EXPECT_EQ(store.committed(), MemoryStore::Values({{"stage", 1}}));
  store.commitBatch();  // nothing open: does nothing
  store.setInt("stage", 2);
  EXPECT_EQ(store.committed(), MemoryStore::Values({{"stage", 2}})) << "writes are single again";
}

TEST(MemoryStoreTest, NestedBatchesSaveAtTheOutermostCommit) {
  MemoryStore store;
  store.beginBatch();
  store.setInt("a", 1);
  store.beginBatch();
  store.setInt("b", 2);
  // Closes only the inner of two open levels. The write of c that follows still belongs to the
  // batch, and all three keys are saved by the last commit.
  store.commitBatch();
  EXPECT_TRUE(store.committed().empty()) << "an inner commit must not save the outer batch";
  store.setInt("c", 3);
  store.commitBatch();
  EXPECT_EQ(store.committed(), MemoryStore::Values({{"a", 1}, {"b", 2}, {"c", 3}}));
}

TEST(MemoryStoreTest, InnerRollbackDropsTheWholeBatchAndClosesIt) {
  MemoryStore store({{"a", 0}});
  store.beginBatch();
  store.setInt("a", 1);
  store.beginBatch();
  store.setInt("b", 2);
  store.rollbackBatch();
  // a is back at 0 although the outer level wrote the 1: levels have no save points of their own.
  EXPECT_EQ(store.getInt("a"), 0);
  EXPECT_FALSE(store.has("b"));
  store.setInt("c", 3);  // no batch open any more: saved at once
  EXPECT_EQ(store.committed(), MemoryStore::Values({{"a", 0}, {"c", 3}}));
  store.commitBatch();  // the outer level's commit finds nothing open
  EXPECT_EQ(store.committed(), MemoryStore::Values({{"a", 0}, {"c", 3}}));
}

TEST(StoreBatchTest, CommitsWhenTheScopeEndsNormally) {
  MemoryStore store;
  {
    StoreBatch batch(store);
    store.setInt("a", 1);
    EXPECT_TRUE(store.committed().empty());
  }
  EXPECT_EQ(store.committed(), MemoryStore::Values({{"a", 1}}));
}

// The guard is destroyed during unwinding, before the catch body runs, so the store is already
// restored when the checks begin.
TEST(StoreBatchTest, RollsBackWhenAnExceptionLeavesTheScope) {
  MemoryStore store({{"a", 0}});
  try {
    StoreBatch batch(store);
    store.setInt("a", 1);
    store.setInt("b", 1);
    throw std::runtime_error("save failed half way");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(store.committed(), MemoryStore::Values({{"a", 0}}));
  EXPECT_EQ(store.getInt("a"), 0);
  store.setInt("c", 1);
  EXPECT_TRUE(store.committed().count("c")) << "the batch must be closed after the rollback";
}

TEST(StoreBatchTest, ExplicitCommitAndRollbackEndTheBatchOnce) {
  MemoryStore store;
  {
    StoreBatch batch(store);
    store.setInt("a", 1);
    batch.commit();
    EXPECT_EQ(store.committed(), MemoryStore::Values({{"a", 1}}));
    store.setInt("b", 2);  // after the commit: a single write, saved at once
    EXPECT_TRUE(store.committed().count("b"));
  }
  {
    StoreBatch batch(store);
    store.setInt("a", 5);
    // Drops the 5, so a keeps the 1 committed in the first scope. The guard's destructor then has
    // nothing left to end.
    batch.rollback();
  }
  EXPECT_EQ(store.getInt("a"), 1);
}

// A save run from a destructor while another exception unwinds the stack is not itself failing:
// its guard must commit.
struct SavesOnDestruction {
  KeyValueStore& store;
  ~SavesOnDestruction() {
    // The guard is built while an exception is already in flight and its own scope ends normally.
    // A guard that only asked whether some exception is active would roll back here.
    StoreBatch batch(store);
    store.setInt("saved-while-unwinding", 1);
  }
};

TEST(MemoryStoreTest, KeysAndSetAsideSeeWhatTheyShould) {
  MemoryStore store({{"b", 1}, {"a", 0.5f}});
  store.beginBatch();
  store.setInt("c", 3);
  // keys() comes out sorted, although the store was built with b before a.
  EXPECT_EQ(store.keys(), (std::vector<std::string>{"a", "b", "c"})) << "the open batch is seen";
  EXPECT_EQ(store.setAside(), std::nullopt) << "not inside a batch";
  store.rollbackBatch();
  // Setting aside moves the saved values into a numbered record and leaves the store empty. The
  // record lacks c, which was rolled back.
  EXPECT_EQ(store.setAside(), "memory record 1");
  EXPECT_TRUE(store.keys().empty());
  EXPECT_TRUE(store.committed().empty());
  store.setInt("d", 4);
  EXPECT_EQ(store.setAside(), "memory record 2");
  EXPECT_EQ(store.setAsideRecords(),
            (std::vector<MemoryStore::Values>{{{"a", 0.5f}, {"b", 1}}, {{"d", 4}}}));
}

// The value is written with the fewest digits that still identify the float, so 0.1f gives 0.1 and
// not 0.100000001.
TEST(KeyValueStoreTest, DescribeNamesTheKindAndTheShortestValue) {
  EXPECT_EQ(describe(7), "the int 7");
  EXPECT_EQ(describe(0.1f), "the float 0.1");
  EXPECT_EQ(describe(1e30f), "the float 1e+30");
  EXPECT_EQ(describe(std::numeric_limits<float>::quiet_NaN()), "the float nan");
  EXPECT_EQ(describe(-std::numeric_limits<float>::infinity()), "the float -inf");
}

TEST(StoreBatchTest, GuardMadeDuringUnwindingCommits) {
  MemoryStore store;
  try {
    SavesOnDestruction saver{store};
    throw std::runtime_error("unrelated failure");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(store.committed(), MemoryStore::Values({{"saved-while-unwinding", 1}}));
}

TEST(StoreBatchTest, InnerGuardCommitLeavesTheOuterBatchOpen) {
  MemoryStore store;
  {
    StoreBatch outer(store);
    {
      StoreBatch inner(store);
      store.setInt("a", 1);
    }
    // The inner guard has committed by now, but that closed only its own level; the outer guard's
    // destructor does the saving.
    EXPECT_TRUE(store.committed().empty());
  }
  EXPECT_EQ(store.committed(), MemoryStore::Values({{"a", 1}}));
}

}  // namespace
}  // namespace escape
