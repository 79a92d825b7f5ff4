/*
 * Runs SqliteStore against real files in a temporary folder and checks what it returns, what it
 * logs and what ends up on disk. The fixture opens a store with a fixed clock, so the names of
 * files moved aside can be predicted, while separate raw sqlite3 connections inspect, alter or
 * lock the same file as another program would. A store has to be destroyed before its file is
 * reopened to show that something lasted, so many tests close one in an inner block or with
 * reset(). Cases that could hang, need another user or end in a kill run in a forked child that
 * reports through a pipe.
 */
#include "native/sqlite_store.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace escape {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, because the iterators meet the end at
// once. Tests that compare a file with its earlier content therefore also need that content to be
// non-empty, as the damage test asserts.
std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The stream closes on return, so the bytes are in the file before the
// caller opens it with SQLite.
void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Runs sql on the file through a connection of its own (another process's view of the file).
void execRaw(const std::string& path, const std::string& sql) {
  // sqlite3_open creates a missing file, which is how the damage and record helpers build
  // databases from nothing. A failed ASSERT here leaves only this helper; the calling test goes
  // on.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK) << path;
  char* error = nullptr;
  const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  EXPECT_EQ(code, SQLITE_OK) << sql << ": " << (error ? error : "");
  // SQLite allocates the message, so it must be released with sqlite3_free, which accepts the null
  // left by a successful run.
  sqlite3_free(error);
  sqlite3_close(db);
}

// The first column of the first row of sql, as text; "<none>" when there is no row. Opened for
// writing, as the game opens it, so that it can recover a journal left by a killed writer.
std::string queryRaw(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string result = "<none>";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      result = std::string("<error: ") + sqlite3_errmsg(db) + ">";
    } else if (const int code = sqlite3_step(statement); code == SQLITE_ROW) {
      // The text belongs to the statement and dies with sqlite3_finalize, so it is copied into
      // result first. An SQL NULL comes back as a null pointer and is reported as "<null>".
      const unsigned char* text = sqlite3_column_text(statement, 0);
      result = text ? reinterpret_cast<const char*>(text) : "<null>";
    } else if (code != SQLITE_DONE) {
      // A locked or broken file puts SQLite's message into the result, so a failed comparison
      // shows the reason instead of looking like an absent row.
      result = std::string("<error: ") + sqlite3_errmsg(db) + ">";
    }
    // The statement has to go before sqlite3_close, which refuses to close a connection with
    // statements left. Finalizing the null of a failed prepare does nothing.
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return result;
}

// 2024-03-05 14:07:09 local time: the stamp of every file moved aside in these tests.
std::chrono::system_clock::time_point fixedNow() {
  std::tm local{};
  // tm counts years from 1900 and months from 0, so 124 and 2 mean March 2024.
  local.tm_year = 2024 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 5;
  local.tm_hour = 14;
  local.tm_min = 7;
  local.tm_sec = 9;
  // -1 lets mktime work out whether daylight saving applies, so the local time reads 14:07:09
  // whatever zone the machine is in.
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}
// Must spell the same moment as fixedNow; damagedPath builds the expected file names from it, so
// the two change together.
constexpr const char* kStamp = "20240305-140709";

// Stricter than ==: an int 3 and a float 3.0 differ by kind, and memcmp tells -0.0 from 0.0, which
// compare equal as floats. NaN is the exception, where any NaN matches any other, whatever its
// bits.
bool sameBits(const StoredValue& a, const StoredValue& b) {
  if (a.index() != b.index()) return false;
  if (std::holds_alternative<int>(a)) return std::get<int>(a) == std::get<int>(b);
  const float x = std::get<float>(a), y = std::get<float>(b);
  if (std::isnan(x)) return std::isnan(y);
  return std::memcmp(&x, &y, sizeof x) == 0;
}

class SqliteStoreTest : public testing::Test {
 protected:
  // Only names the path. Some cases go on to make a FIFO, a folder or a socket there, which needs
  // the name to be free.
  void SetUp() override { path_ = folder_.file("save.db"); }

  // The options are a copy, so filling in the clock does not touch the caller's. A test that
  // changes a timeout still gets the fixed stamp unless it sets now itself.
  SqliteOpenResult open(SqliteStoreOptions options = {}) {
    if (!options.now) options.now = fixedNow();
    return SqliteStore::open(path_, log_, options);
  }
  // Opens a store that must be the file itself.
  std::unique_ptr<KeyValueStore> openFile() {
    // EXPECT rather than ASSERT, since an ASSERT can only return from a void function. With a
    // wrong outcome the test is marked failed and still receives whatever store was opened.
    SqliteOpenResult result = open();
    EXPECT_EQ(result.outcome, SqliteOpenOutcome::opened) << result.problem;
    return std::move(result.store);
  }
  std::string damagedPath() const { return path_ + ".damaged-" + kStamp; }

  testing_support::TempFolder folder_{"kv-store-"};
  // Initialised from folder_, so it has to stay declared after it. log_ belongs to the fixture and
  // so outlives the stores local to a test body, which still write to it while closing.
  const std::string dir_ = folder_.path();
  std::string path_;
  Log log_;
};

// Each value is written by one store and read by a second one, so what is compared went through
// the file. The keys include an empty one, quotes, SQL text, non-ASCII text and one of 2000
// characters, which holds only if keys are bound as data and not pasted into SQL.
TEST_F(SqliteStoreTest, ValuesKeepKindAndBitsAcrossReopen) {
  const std::string longKey(2000, 'k');
  const std::vector<std::pair<std::string, StoredValue>> cases = {
      {"zero", 0},
      {"int min", std::numeric_limits<int>::min()},
      {"int max", std::numeric_limits<int>::max()},
      {"whole float", 3.0f},
      {"negative zero", -0.0f},
      {"smallest denormal", std::numeric_limits<float>::denorm_min()},
      {"float max", std::numeric_limits<float>::max()},
      {"infinity", std::numeric_limits<float>::infinity()},
      {"minus infinity", -std::numeric_limits<float>::infinity()},
      {"nan", std::numeric_limits<float>::quiet_NaN()},
      {"", 11},
      {"it's \"quoted\"", 12},
      {"'); DROP TABLE kv; --", 13},
      {"ステージ13", 14},
      {longKey, 15},
  };
  {
    auto store = openFile();
    for (const auto& [key, value] : cases) {
      if (const int* i = std::get_if<int>(&value)) {
        store->setInt(key, *i);
      } else {
        store->setFloat(key, std::get<float>(value));
      }
    }
  }
  auto store = openFile();
  for (const auto& [key, value] : cases) {
    SCOPED_TRACE("key '" + key.substr(0, 40) + "'");
    const auto stored = store->read(key);
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(sameBits(*stored, value));
  }
  // The default of -1 could not come from a conversion: 3.0 read as an int would give 3, and the
  // stored 0 read as a float would give 0.
  EXPECT_EQ(store->getInt("whole float", -1), -1) << "a float key must not read as an int";
  EXPECT_EQ(store->getFloat("zero", -1), -1) << "an int key must not read as a float";
  EXPECT_FALSE(store->has("missing"));
  EXPECT_TRUE(log_.lines().empty()) << log_.lines().front();
}

TEST_F(SqliteStoreTest, OverwriteAndDeleteAllPersist) {
  {
    // The second write to "hint" changes its kind as well as its value, so the row has to take the
    // kind of the last write: float 0.5, not int 1.
    auto store = openFile();
    store->setInt("hint", 1);
    store->setFloat("hint", 0.5f);
    store->setInt("stage", 4);
    store->setInt("stage", 5);
  }
  {
    auto store = openFile();
    EXPECT_EQ(*store->read("hint"), StoredValue(0.5f));
    EXPECT_EQ(*store->read("stage"), StoredValue(5));
    // Checked twice: at once in this store, and again after reopening, which shows that the clear
    // reached the file. The write that follows shows that the emptied store is still usable.
    store->deleteAll();
    EXPECT_FALSE(store->has("stage"));
  }
  auto store = openFile();
  EXPECT_FALSE(store->has("hint"));
  EXPECT_FALSE(store->has("stage"));
  store->setInt("stage", 1);
  EXPECT_EQ(store->getInt("stage"), 1);
}

TEST_F(SqliteStoreTest, SingleWritesReachTheFileAtOnce) {
  auto store = openFile();
  store->setInt("stage", 3);
  // Read through a second connection while the store is still open, so the 3 cannot come from the
  // store's own memory or from a write made at closing.
  EXPECT_EQ(queryRaw(path_, "SELECT value FROM kv WHERE key = 'stage'"), "3");
}

TEST_F(SqliteStoreTest, BatchReachesTheFileOnlyAtCommit) {
  auto store = openFile();
  store->setInt("stage", 1);
  store->beginBatch();
  store->setInt("stage", 2);
  store->setFloat("time", 9.5f);
  EXPECT_EQ(store->getInt("stage"), 2) << "reads see the open batch";
  // The second connection still sees the state before the batch: stage is 1 and there is one row,
  // as "time" is not visible yet. After the commit it sees stage 2 and two rows together.
  EXPECT_EQ(queryRaw(path_, "SELECT value FROM kv WHERE key = 'stage'"), "1");
  EXPECT_EQ(queryRaw(path_, "SELECT count(*) FROM kv"), "1");
  store->commitBatch();
  EXPECT_EQ(queryRaw(path_, "SELECT value FROM kv WHERE key = 'stage'"), "2");
  EXPECT_EQ(queryRaw(path_, "SELECT count(*) FROM kv"), "2");
}

TEST_F(SqliteStoreTest, BatchNeverCommittedLeavesThePreviousSave) {
  {
    auto store = openFile();
    store->beginBatch();
    store->setInt("stage", 1);
    store->setInt("coins", 10);
    store->commitBatch();
    // The second batch changes a key, clears everything and adds a key. Closing without a commit
    // has to undo all three, the clear included, which brings back stage 1 and coins 10 from the
    // first batch.
    store->beginBatch();
    store->setInt("stage", 2);
    store->deleteAll();
    store->setInt("new", 1);
  }  // closed without commit
  EXPECT_TRUE(log_.contains("closed with a batch open")) << "dropping writes must be logged";
  auto store = openFile();
  EXPECT_EQ(store->getInt("stage"), 1);
  EXPECT_EQ(store->getInt("coins"), 10);
  EXPECT_FALSE(store->has("new"));
}

TEST_F(SqliteStoreTest, RollbackAndNestingFollowTheOutermostBatch) {
  auto store = openFile();
  store->setInt("a", 0);
  store->beginBatch();
  store->setInt("a", 1);
  // Only the outermost level saves. The inner commit leaves the file with its one row, and the
  // rollback then drops both levels at once: "a" returns to 0 from 1, and "b" goes although its
  // own commit was called.
  store->beginBatch();
  store->setInt("b", 2);
  store->commitBatch();
  EXPECT_EQ(queryRaw(path_, "SELECT count(*) FROM kv"), "1") << "an inner commit saved";
  store->rollbackBatch();
  EXPECT_EQ(store->getInt("a"), 0);
  EXPECT_FALSE(store->has("b"));
  store->commitBatch();  // the outer level's commit finds nothing open
  store->setInt("c", 3);
  EXPECT_EQ(queryRaw(path_, "SELECT value FROM kv WHERE key = 'c'"), "3");
  {
    // The guard commits when it leaves scope, so the row must be visible to another connection
    // right after the block.
    StoreBatch batch(*store);
    store->setInt("d", 4);
  }
  EXPECT_EQ(queryRaw(path_, "SELECT value FROM kv WHERE key = 'd'"), "4");
  EXPECT_TRUE(log_.lines().empty()) << log_.lines().front();
}

// Values another writer put into the ANY column: text that spells a number reads as it, saying so;
// anything else reads as nothing, saying so; a REAL beyond the float range is an infinity.
TEST_F(SqliteStoreTest, ValuesOtherWritersLeftReadAsTheNumbersTheyAre) {
  // The expected value for numbers past the float range. 1e300 fits SQLite's 8-byte REAL but is
  // far above the float maximum of about 3.4e38, so reading it as a float gives infinity, negative
  // for -1e300.
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* sql;
    std::optional<StoredValue> read;
    const char* line;  // the log line's end; nullptr: no line
  } cases[] = {
      {"'1'", 1, "holds the text '1'; read as the int 1"},
      {"'-7'", -7, "holds the text '-7'; read as the int -7"},
      {"'1.0'", 1.0f, "holds the text '1.0'; read as the float 1"},
      {"'2.5e3'", 2500.0f, "holds the text '2.5e3'; read as the float 2500"},
      {"'1e300'", inf, "holds the text '1e300'; read as the float inf"},
      {"'yes'", std::nullopt, "holds the text 'yes', not a number; read as absent"},
      {"''", std::nullopt, "holds the text '', not a number; read as absent"},
      {"' 1'", std::nullopt, "holds the text ' 1', not a number; read as absent"},
      {"'nan'", std::nullopt, "holds the text 'nan', not a number; read as absent"},
      {"x'01'", std::nullopt, "holds bytes; read as absent"},
      {"1e300", inf, nullptr},
      {"-1e300", -inf, nullptr},
  };
  {
    auto store = openFile();
    // This first open creates the table that execRaw then inserts into.
    store->setInt("made", 1);
  }
  for (const auto& c : cases) {
    // The store of the previous round was destroyed at the end of the loop body, so this write
    // meets no open store. REPLACE lets the rounds share the key 'k'.
    execRaw(path_, std::string("INSERT OR REPLACE INTO kv VALUES ('k', ") + c.sql + ")");
    auto store = openFile();
    // Clears in place whatever opening logged, so the count below covers the read alone. The store
    // keeps writing to the same log_ object.
    log_ = Log();
    EXPECT_EQ(store->read("k"), c.read) << c.sql;
    if (c.line) {
      ASSERT_EQ(log_.lines().size(), 1u) << c.sql;
      EXPECT_EQ(log_.lines()[0], "key-value store '" + path_ + "': key 'k' " + c.line);
    } else {
      EXPECT_TRUE(log_.lines().empty()) << c.sql << ": " << log_.lines().front();
    }
  }
}

TEST_F(SqliteStoreTest, KeysListsEveryKeyWhateverItHolds) {
  auto store = openFile();
  EXPECT_TRUE(store->keys().empty());
  store->setInt("b", 1);
  store->setFloat("a", 0.5f);
  // The explicit length of 3 keeps the zero byte inside the key; built from a plain C string it
  // would end at the first "z". The listing below has to return the full three bytes.
  store->setInt(std::string_view("z\0z", 3), 2);
  // Done before the batch begins, because SQLite lets one connection write at a time.
  execRaw(path_, "INSERT INTO kv VALUES ('c', x'00'), ('B', 'text')");
  store->beginBatch();
  store->setInt("d", 4);
  // Byte order puts "B" (0x42) before "a" (0x61), so an ordering that ignores case would fail. Six
  // keys are listed with "d" from the open batch, and five are left after the rollback.
  EXPECT_EQ(store->keys(), (std::vector<std::string>{"B", "a", "b", "c", "d", std::string("z\0z", 3)}))
      << "byte order, blobs and text included, the open batch seen";
  store->rollbackBatch();
  EXPECT_EQ(store->keys().size(), 5u);
}

TEST_F(SqliteStoreTest, SetAsideCopiesTheStoreBesideItsFileAndEmptiesIt) {
  auto store = openFile();
  store->setInt("stage", 4);
  store->setFloat("volume", 0.0f);
  execRaw(path_, "INSERT INTO kv VALUES ('odd', 'text')");

  // A refusal must have no side effects: no copy is named, a line is logged, and the three keys
  // are still there after the batch ends.
  store->beginBatch();
  EXPECT_EQ(store->setAside(), std::nullopt) << "not inside a batch";
  EXPECT_TRUE(log_.contains("cannot set the store aside while a batch is open"));
  store->commitBatch();
  EXPECT_EQ(store->keys().size(), 3u) << "nothing removed";

  log_ = Log();
  EXPECT_EQ(store->setAside(), damagedPath());
  EXPECT_TRUE(store->keys().empty());
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_EQ(log_.lines()[0], "key-value store '" + path_ + "': copied the store to '" + damagedPath() +
                                 "' and emptied it");
  // "volume=0.0" shows that the copy kept the float as a REAL, since an int would print as
  // "volume=0". The text row, which the store cannot read as a number, is copied as well.
  EXPECT_EQ(queryRaw(damagedPath(), "SELECT group_concat(key || '=' || value, ' ') FROM kv"),
            "odd=text stage=4 volume=0.0");

  store->setInt("stage", 1);
  // The clock is fixed, so the second copy wants the same name as the first and takes "-2". The
  // first copy must still hold its three keys, the second just the one set since.
  EXPECT_EQ(store->setAside(), damagedPath() + "-2") << "an earlier copy stays";
  EXPECT_EQ(queryRaw(damagedPath(), "SELECT count(*) FROM kv"), "3");
  EXPECT_EQ(queryRaw(damagedPath() + "-2", "SELECT value FROM kv WHERE key = 'stage'"), "1");

  store.reset();
  SqliteOpenResult copy = SqliteStore::open(damagedPath(), log_);
  EXPECT_EQ(copy.outcome, SqliteOpenOutcome::opened) << "the copy is a store of its own";
  EXPECT_EQ(copy.store->getInt("stage"), 4);
}

// Makes a valid store file at path holding count int keys "key<i>" = i.
void makeStore(const std::string& path, int count) {
  // Destruction runs in reverse order: the batch commits first, then the store closes, and the log
  // goes last. Declaring these in another order would break that.
  Log log;
  SqliteOpenResult result = SqliteStore::open(path, log);
  ASSERT_EQ(result.outcome, SqliteOpenOutcome::opened) << result.problem;
  StoreBatch batch(*result.store);
  for (int i = 0; i < count; ++i) result.store->setInt("key" + std::to_string(i), i);
}

// Overwrites length bytes of the file at path from offset with noise.
void overwrite(const std::string& path, std::size_t offset, std::size_t length) {
  std::string bytes = readBytes(path);
  // The range must lie inside the file, so that the damage replaces bytes and does not change the
  // length.
  ASSERT_GE(bytes.size(), offset + length) << path;
  // A fixed seed gives the same noise in each run, so a damage case fails or passes the same way
  // every time.
  std::mt19937 random(7);
  for (std::size_t i = offset; i < offset + length; ++i) bytes[i] = static_cast<char>(random());
  writeBytes(path, bytes);
}

// Another process holding the file (a second window of the game, a backup tool): a save waits
// for nothing, and what it could not write is kept, read back, and written whole once the file
// is free, by the next save or by flushPending.
TEST_F(SqliteStoreTest, WritesTheFileRefusesAreKeptAndWrittenWholeAtTheNextChance) {
  SqliteStoreOptions options;
  // The flush right after the lock is released is expected to write, so no waiting time between
  // tries may stand in its way.
  options.retryInterval = std::chrono::milliseconds(0);
  SqliteOpenResult result = open(options);
  ASSERT_EQ(result.outcome, SqliteOpenOutcome::opened) << result.problem;
  auto& store = static_cast<SqliteStore&>(*result.store);
  store.setInt("stage", 1);

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock but still lets others read. The store's saves are
  // refused, while queryRaw can go on showing what the file holds.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto start = std::chrono::steady_clock::now();
  store.setInt("stage", 2);
  store.beginBatch();
  store.setInt("stage", 3);
  store.setInt("coins", 30);
  store.commitBatch();
  const auto took = std::chrono::steady_clock::now() - start;
  // The fault this guards against waited two seconds per save for the lock.
  EXPECT_LT(took, std::chrono::milliseconds(500)) << "a save waited for the lock";
  // The line says "1 key" because it is logged at the first refused save, when just "stage" was
  // waiting. The batch that follows adds "coins" without a second line.
  EXPECT_EQ(log_.lines(), (std::vector<std::string>{"key-value store '" + path_ +
                                                    "': could not save 1 key (database is locked); they are kept "
                                                    "and written at the next chance"}))
      << "one line while the file refuses, however many saves";
  EXPECT_EQ(store.getInt("stage"), 3) << "reads see what is kept";
  EXPECT_EQ(store.getInt("coins"), 30);
  EXPECT_EQ(store.keys(), (std::vector<std::string>{"coins", "stage"}));
  EXPECT_EQ(store.keptKeys(), 2u);
  store.flushPending();  // still held
  // A flush against a held lock must lose nothing and write nothing: the file still has the one
  // value saved before the lock, though the store already reads stage as 3.
  EXPECT_EQ(queryRaw(path_, "SELECT group_concat(key || '=' || value, ' ') FROM kv"), "stage=1");

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  store.flushPending();
  EXPECT_EQ(queryRaw(path_, "SELECT group_concat(key || '=' || value, ' ') FROM kv"), "coins=30 stage=3");
  EXPECT_EQ(store.keptKeys(), 0u);
  // Two keys, not three writes: "stage" was set to 2 and then to 3 while refused, and only its
  // last value counts.
  EXPECT_EQ(log_.lines().back(), "key-value store '" + path_ + "': wrote the 2 keys kept since the file refused them");
}

// Kept writes stay in the order they were made: a clear drops what came before it, and a batch
// rolled back takes only its own writes with it.
TEST_F(SqliteStoreTest, KeptWritesKeepTheirOrderAndOutliveARolledBackBatch) {
  SqliteStoreOptions options;
  options.retryInterval = std::chrono::milliseconds(0);
  SqliteOpenResult result = open(options);
  auto& store = static_cast<SqliteStore&>(*result.store);
  store.setInt("a", 1);
  store.setInt("b", 2);

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  // The file holds a=1 and b=2 throughout the lock. Kept on top of it are b=20, then the clear,
  // then c=0.5; the batch with "d" is rolled back. Replayed in order, the clear removes a and b
  // and "c" comes after it, so the file ends as "c=0.5".
  store.setInt("b", 20);
  store.deleteAll();
  store.setFloat("c", 0.5f);
  store.beginBatch();
  store.setInt("d", 4);
  // "a" and "b" are still rows in the locked file, yet they are not listed, because the kept clear
  // hides them from reads.
  EXPECT_EQ(store.keys(), (std::vector<std::string>{"c", "d"}));
  store.rollbackBatch();
  EXPECT_EQ(store.keys(), (std::vector<std::string>{"c"}));
  EXPECT_FALSE(store.has("a")) << "the clear is kept too";
  EXPECT_FALSE(store.has("d"));
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  store.flushPending();
  EXPECT_EQ(queryRaw(path_, "SELECT group_concat(key || '=' || value, ' ') FROM kv"), "c=0.5");
}

TEST_F(SqliteStoreTest, ClosingWritesWhatIsKeptOrSaysItIsLost) {
  for (const bool freedBeforeClosing : {true, false}) {
    SCOPED_TRACE(freedBeforeClosing ? "freed before closing" : "held while closing");
    // Both rounds use the same path, so the first round's file is removed to keep its saved stage
    // from passing for the second's.
    fs::remove(path_);
    log_ = Log();
    SqliteStoreOptions options;
    // A store closing while the lock is held may wait for it; 20 ms keeps that round short.
    options.busyTimeoutMs = 20;
    SqliteOpenResult result = open(options);
    ASSERT_EQ(result.outcome, SqliteOpenOutcome::opened) << result.problem;
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    result.store->setInt("stage", 5);
    if (freedBeforeClosing) sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    // The destructor makes the last attempt to write. This is the moment the two rounds differ in:
    // the lock is either already released or still held by the other connection.
    result.store.reset();
    // Releases the lock in the held round. In the freed round no transaction is open any more, and
    // the error SQLite returns for that is ignored.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    if (freedBeforeClosing) {
      EXPECT_EQ(queryRaw(path_, "SELECT value FROM kv WHERE key = 'stage'"), "5");
    } else {
      EXPECT_EQ(queryRaw(path_, "SELECT value FROM kv WHERE key = 'stage'"), "<none>");
      EXPECT_EQ(log_.lines().back(),
                "key-value store '" + path_ + "': closed with 1 key the file still refused; they are not saved");
    }
  }
}

// Runs fn in a child process, as another user (nobody) when the tests run as root, since root
// writes where a player cannot; the child is killed after 10 s. Gives what fn returned, or why
// the child gave nothing ("hung: killed after 10 s", "exited with status N").
std::string inChild(const std::function<std::string()>& fn, bool asPlayer = false) {
  // The child sends its result through this pipe, because after the fork nothing it changes in
  // memory is seen by the parent. For the same reason a gtest failure recorded in the child would
  // be lost, so callers return text and check it in the parent.
  int report[2];
  if (pipe(report) != 0) return "no pipe";
  const pid_t child = fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    close(report[0]);
    // If fn blocks, for example in opening a FIFO, SIGALRM ends the child, and the parent reports
    // a hang instead of hanging itself.
    alarm(10);
    // The user id has to change last, since after setuid the process no longer has the right to
    // drop its groups or change its group id. A failed step exits with 5, so the test does not run
    // as root by mistake.
    if (asPlayer && geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(5);
    const std::string text = fn();
    if (write(report[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(4);
    // _exit skips the exit handlers and the flushing of output buffers copied from the parent,
    // which would otherwise run or print twice.
    _exit(0);
  }
  // The parent must close its own copy of the writing end. While that stays open, the read loop
  // below would not see the end of the pipe, even after the child has gone.
  close(report[1]);
  std::string text;
  char piece[4096];
  // The pipe is emptied before waitpid, because a child whose text is larger than the pipe's
  // buffer would block in write until someone reads it.
  for (ssize_t n; (n = read(report[0], piece, sizeof piece)) > 0;) text.append(piece, static_cast<std::size_t>(n));
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // How the child ended comes before what it sent, so a partial text from a killed or failed child
  // is not taken for a result.
  if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGALRM ? "hung: killed after 10 s" : "killed by signal " + std::to_string(WTERMSIG(status));
  if (WEXITSTATUS(status) != 0) return "exited with status " + std::to_string(WEXITSTATUS(status));
  return text;
}

const char* outcomeName(SqliteOpenOutcome outcome) {
  switch (outcome) {
    case SqliteOpenOutcome::opened: return "opened";
    case SqliteOpenOutcome::movedAside: return "moved aside";
    case SqliteOpenOutcome::inMemory: return "in memory";
  }
  return "?";
}

// The makers are plain function pointers, so the lambdas in the list below cannot capture; they
// get their place through the argument.
struct NotAFileCase {
  const char* name;
  const char* made;                        // what is made, relative to the store's path ("" the path itself)
  void (*make)(const std::string& where);  // makes it at where
  const char* says;                        // what the log line says of it
};

// Takes the parameter through WithParamInterface, because SqliteStoreTest already derives from
// testing::Test and TestWithParam would bring in a second copy of it.
class SqliteStoreNotAFileTest : public SqliteStoreTest, public testing::WithParamInterface<NotAFileCase> {};

// A save path that names a FIFO (whose open would wait for a writer for ever), a device, a folder
// or a socket is refused at once, and the game plays on in memory.
TEST_P(SqliteStoreNotAFileTest, IsRefusedAtOnceAndProgressIsKeptInMemory) {
  const std::string where = path_ + GetParam().made;
  // When the obstacle is a side file, a valid store is made first, so the "-wal" or "-journal"
  // name is the one thing wrong with the path.
  if (*GetParam().made) makeStore(path_, 3);
  GetParam().make(where);
  // Opened in a child, so a blocking open turns into the text "hung: killed after 10 s" and fails
  // the comparison below.
  const std::string report = inChild([&] {
    Log log;
    SqliteOpenResult result = SqliteStore::open(path_, log);
    result.store->setInt("stage", 4);
    return std::string(outcomeName(result.outcome)) + "|" + std::to_string(result.store->getInt("stage")) + "|" +
           (log.lines().size() == 1 ? log.lines()[0] : std::to_string(log.lines().size()) + " log lines");
  });
  // The report has three parts: the outcome, the 4 that was set and read back from memory, and the
  // log line, or the number of lines if there was not exactly one.
  EXPECT_EQ(report, "in memory|4|key-value store '" + path_ + "': cannot be the store: '" + where + "' is " +
                        GetParam().says + ", not a file; progress is kept in memory for this run only");
  struct stat info {};
  // lstat looks at the name itself, so for the link to the device it is the link that must still
  // be there, not its target.
  EXPECT_EQ(lstat(where.c_str(), &info), 0) << "left where it was";
  if (!*GetParam().made) {
    EXPECT_FALSE(fs::exists(path_ + "-wal"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SqliteStoreNotAFileTest,
    testing::Values(
        NotAFileCase{"Fifo", "", [](const std::string& where) { ASSERT_EQ(mkfifo(where.c_str(), 0600), 0); }, "a FIFO"},
        NotAFileCase{"Folder", "", [](const std::string& where) { fs::create_directory(where); }, "a folder"},
        NotAFileCase{"Socket", "",
                     [](const std::string& where) {
                       const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                       sockaddr_un address{};
                       address.sun_family = AF_UNIX;
                       // sun_path is a short fixed array. Strictly less leaves room for the
                       // terminating zero, which the copy below includes with its + 1.
                       ASSERT_LT(where.size(), sizeof address.sun_path);
                       std::memcpy(address.sun_path, where.c_str(), where.size() + 1);
                       // Binding creates the socket's name in the folder, and the name stays after
                       // the descriptor is closed, which is all this case needs.
                       ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
                       close(fd);
                     },
                     "a socket"},
        NotAFileCase{"LinkToADevice", "", [](const std::string& where) { fs::create_symlink("/dev/null", where); },
                     "a character device"},
        NotAFileCase{"FifoWhereTheWalGoes", "-wal",
                     [](const std::string& where) { ASSERT_EQ(mkfifo(where.c_str(), 0600), 0); }, "a FIFO"},
        NotAFileCase{"FifoWhereTheJournalGoes", "-journal",
                     [](const std::string& where) { ASSERT_EQ(mkfifo(where.c_str(), 0600), 0); }, "a FIFO"}),
    [](const testing::TestParamInfo<NotAFileCase>& param) { return param.param.name; });

// A played record in a file of the given journal mode: four keys of three kinds.
void makeRecordFile(const std::string& path, const char* journal) {
  // The connection closes when execRaw returns. In WAL mode that last close merges the log into
  // the main file, so the bytes a test reads from path hold the whole record.
  execRaw(path, std::string("PRAGMA journal_mode = ") + journal +
                    "; CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT, WITHOUT ROWID;"
                    "INSERT INTO kv VALUES ('check', 1), ('data_clear[4]', 1), ('data_volume', 0.0), ('odd', 'text')");
}

// Sets the header's write version above what SQLite writes: SQLite then opens the file for
// reading only, and its quick check still passes.
void makeNewerFormat(const std::string& path) {
  std::string bytes = readBytes(path);
  // Guards the write to index 18 below; a file that was not created would read as empty.
  ASSERT_GT(bytes.size(), 18u);
  bytes[18] = 3;
  writeBytes(path, bytes);
}

// A file SQLite can only read: its record is carried into a fresh store beside it (the file kept
// as it was), and saves reach the fresh store.
TEST_F(SqliteStoreTest, AFileSqliteCanOnlyReadIsCarriedIntoAFreshStore) {
  for (const char* journal : {"WAL", "DELETE"}) {
    SCOPED_TRACE(journal);
    // Empties the folder between rounds. A file left from the first round under the moved-aside
    // name would push the second round's to "-2".
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
    log_ = Log();
    makeRecordFile(path_, journal);
    makeNewerFormat(path_);
    const std::string original = readBytes(path_);

    SqliteOpenResult result = open();
    ASSERT_EQ(result.outcome, SqliteOpenOutcome::movedAside) << result.problem;
    EXPECT_EQ(result.damagedPath, damagedPath());
    EXPECT_EQ(result.carriedKeys, 4u);
    EXPECT_TRUE(readBytes(damagedPath()) == original) << "the file is kept as it was";
    ASSERT_FALSE(log_.lines().empty());
    EXPECT_EQ(log_.lines()[0], "key-value store '" + path_ +
                                   "': SQLite can only read it (a newer file format, or no permission to write it); "
                                   "moved it aside to '" + damagedPath() + "' and carried its 4 keys into a fresh store");
    EXPECT_EQ(result.store->read("check"), StoredValue(1));
    EXPECT_EQ(result.store->read("data_volume"), StoredValue(0.0f));
    result.store->setInt("data_clear[5]", 1);
    result.store.reset();

    auto store = openFile();
    EXPECT_EQ(store->getInt("data_clear[4]"), 1);
    EXPECT_EQ(store->getInt("data_clear[5]"), 1) << "a save after the carry is kept";
    // 'odd' holds text, which the store can only report as absent. Finding it still stored as text
    // shows that rows were copied directly, not read and written back as numbers.
    EXPECT_EQ(queryRaw(path_, "SELECT typeof(value) FROM kv WHERE key = 'odd'"), "text") << "rows carried as they stood";
  }
}

// The same where the player's permissions are what makes the file read-only: a file without
// write permission is carried into a fresh store beside it; in a folder that cannot be written
// the record is read and played on in memory, saying so once.
TEST_F(SqliteStoreTest, AFileOrFolderWithoutWritePermissionStillGivesItsRecord) {
  // Two ways to lose write access: with folderWritable the file is read-only (owner may read) and
  // can still be renamed within its folder; without it the file is writable but the folder is not,
  // so nothing can be moved or created there.
  const struct {
    const char* journal;
    bool folderWritable;
    const char* outcome;
    const char* line;  // what the log's one line on it says
  } cases[] = {
      {"WAL", true, "moved aside", "and carried its 4 keys into a fresh store"},
      {"DELETE", true, "moved aside", "and carried its 4 keys into a fresh store"},
      {"WAL", false, "in memory", ", but its folder cannot be written (cannot move '"},
      {"DELETE", false, "in memory", ", but its folder cannot be written (cannot move '"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.journal) + (c.folderWritable ? ", file read-only" : ", folder read-only"));
    // The previous round may have left the folder read-only, and its files could not be removed
    // then.
    fs::permissions(dir_, fs::perms::owner_all);
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
    makeRecordFile(path_, c.journal);
    const std::string original = readBytes(path_);
    // inChild switches root to user 65534, so the folder and the file are given to that user. The
    // owner permissions set below then apply to the child.
    if (geteuid() == 0) {
      ASSERT_EQ(chown(dir_.c_str(), 65534, 65534), 0);
      ASSERT_EQ(chown(path_.c_str(), 65534, 65534), 0);
    }
    fs::permissions(path_, c.folderWritable ? fs::perms::owner_read : fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(dir_, c.folderWritable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_exec);

    const std::string report = inChild(
        [&] {
          Log log;
          SqliteStoreOptions options;
          options.now = fixedNow();
          SqliteOpenResult result = SqliteStore::open(path_, log, options);
          std::string text = std::string(outcomeName(result.outcome)) + "|" + std::to_string(result.carriedKeys) + "|" +
                             std::to_string(result.store->getInt("data_clear[4]")) + "|";
          // The last line is what opening says of the file (the text under 'odd' has its own before it).
          text += log.lines().empty() ? "no log line" : log.lines().back();
          result.store->setInt("data_clear[5]", 1);
          result.store.reset();
          // Opening again tells the two outcomes apart. A save into a fresh file reads back as 1;
          // one kept in memory is gone with the first store, so the carried record reads 0 for
          // this key.
          SqliteOpenResult again = SqliteStore::open(path_, log, options);
          return text + "|" + std::to_string(again.store->getInt("data_clear[5]"));
        },
        true);
    // Gives the folder its permissions back so that the parent can read the files in it and the
    // temporary folder can be removed.
    fs::permissions(dir_, fs::perms::owner_all);
    // Outcome, then four carried keys, then the value 1 of data_clear[4]: the old record was
    // readable in both kinds of case, even where it could only be held in memory.
    const std::string start = std::string(c.outcome) + "|4|1|key-value store '" + path_ + "': ";
    EXPECT_EQ(report.substr(0, start.size()), start) << report;
    EXPECT_NE(report.find(c.line), std::string::npos) << report;
    if (c.folderWritable) {
      EXPECT_EQ(report.substr(report.size() - 2), "|1") << "the save reached the fresh store: " << report;
      EXPECT_TRUE(readBytes(damagedPath()) == original);
    } else {
      EXPECT_NE(report.find("so this run's progress will not be kept|0"), std::string::npos) << report;
      EXPECT_TRUE(readBytes(path_) == original) << "the file is left as it was";
    }
  }
}

struct DamageCase {
  const char* name;
  void (*make)(const std::string& path);  // makes the file at path
  const char* problem;                    // what the problem and the log line must mention
};

class SqliteStoreDamageTest : public SqliteStoreTest,
                              public testing::WithParamInterface<DamageCase> {};

TEST_P(SqliteStoreDamageTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
  GetParam().make(path_);
  // Taken before opening, so the comparison below shows that neither the check nor the move
  // changed a byte. The assertion on it catches a maker that produced no file.
  const std::string original = readBytes(path_);
  ASSERT_FALSE(original.empty());

  SqliteOpenResult result = open();
  ASSERT_EQ(result.outcome, SqliteOpenOutcome::movedAside) << result.problem;
  EXPECT_EQ(result.damagedPath, damagedPath());
  EXPECT_NE(result.problem.find(GetParam().problem), std::string::npos) << result.problem;
  EXPECT_TRUE(readBytes(damagedPath()) == original) << "the damaged file must be kept as it was";
  ASSERT_EQ(log_.lines().size(), 1u);
  // One line has to carry everything a reader needs: the path, where the file went and the
  // problem, with no line break taken over from SQLite's messages.
  const std::string& line = log_.lines()[0];
  EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  EXPECT_NE(line.find("'" + path_ + "'"), std::string::npos) << line;
  EXPECT_NE(line.find("'" + damagedPath() + "'"), std::string::npos) << line;
  EXPECT_NE(line.find(GetParam().problem), std::string::npos) << line;

  // Unlike a file that is merely read-only, a damaged one gives nothing to the new store: "key0"
  // is absent even in the cases whose file was made with it.
  EXPECT_FALSE(result.store->has("key0"));
  result.store->setInt("stage", 7);
  result.store.reset();
  auto store = openFile();
  EXPECT_EQ(store->getInt("stage"), 7);
  // The count is still one after reopening, so the fresh store counts as sound and the damage is
  // not reported again.
  EXPECT_EQ(log_.lines().size(), 1u) << log_.lines().back();
}

INSTANTIATE_TEST_SUITE_P(
    Files, SqliteStoreDamageTest,
    testing::Values(
        DamageCase{"TextFile",
                   [](const std::string& path) { writeBytes(path, "stage=13\ncoins=250\n"); },
                   "not a database"},
        DamageCase{"GarbledHeader",
                   [](const std::string& path) {
                     makeStore(path, 10);
                     // The first 100 bytes are the SQLite header, signature included, so SQLite no
                     // longer recognises the file.
                     overwrite(path, 0, 100);
                   },
                   "not a database"},
        DamageCase{"GarbledPages",
                   [](const std::string& path) {
                     makeStore(path, 2000);
                     // With 4096-byte pages this garbles bytes 8192 to 24575, which are pages 3 to
                     // 6. The header and the schema on page 1 stay intact, so the file still opens
                     // and the damage only shows in the check. The 2000 keys make the file long
                     // enough for it.
                     overwrite(path, 4096 * 2, 4096 * 4);
                   },
                   "quick_check failed"},
        DamageCase{"Truncated",
                   [](const std::string& path) {
                     makeStore(path, 2000);
                     // Leaves three pages, 12288 bytes, while the header and the table's tree
                     // still refer to pages beyond them.
                     fs::resize_file(path, 4096 * 3);
                   },
                   "malformed"},
        DamageCase{"TableOfOtherColumns",
                   [](const std::string& path) {
                     execRaw(path,
                             "CREATE TABLE kv (name TEXT, score INTEGER);"
                             "INSERT INTO kv VALUES ('alice', 3)");
                   },
                   "table kv has columns (name text, score integer)"},
        DamageCase{"TableThatLosesKinds",  // NUMERIC affinity would turn a float 3.0 into int 3
                   [](const std::string& path) {
                     // The column names and types look right, but without STRICT the ANY type
                     // behaves differently, so the store has to check for STRICT and not just for
                     // the columns.
                     execRaw(path, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value ANY)");
                   },
                   "expected (key text primary key, value any) strict"},
        DamageCase{"ViewInTheWay",
                   [](const std::string& path) {
                     // The view has the expected name and columns but cannot take writes, so the
                     // kind of the object matters as well as its name.
                     execRaw(path, "CREATE VIEW kv AS SELECT 1 AS key, 2 AS value");
                   },
                   "a view named kv"}),
    [](const testing::TestParamInfo<DamageCase>& param) { return param.param.name; });

TEST_F(SqliteStoreTest, MovedAsideNameTakesACounterAndSideFilesMoveAlong) {
  // The plain name is taken by a file and "-2" only by its -wal, so the first free name is "-3".
  // Taking "-2" would put the moved file next to a journal from another one, and SQLite would
  // treat the two as a pair.
  writeBytes(path_, "not a database");
  writeBytes(path_ + "-wal", "the damaged file's journal");
  writeBytes(damagedPath(), "an earlier damaged file");
  writeBytes(damagedPath() + "-2-wal", "an earlier damaged file's journal");

  SqliteOpenResult result = open();
  ASSERT_EQ(result.outcome, SqliteOpenOutcome::movedAside) << result.problem;
  const std::string expected = damagedPath() + "-3";
  EXPECT_EQ(result.damagedPath, expected);
  EXPECT_EQ(readBytes(expected + "-wal"), "the damaged file's journal");
  EXPECT_EQ(readBytes(expected), "not a database");
  EXPECT_EQ(readBytes(damagedPath()), "an earlier damaged file");
  EXPECT_EQ(readBytes(damagedPath() + "-2-wal"), "an earlier damaged file's journal");
  result.store->setInt("stage", 2);
  EXPECT_EQ(result.store->getInt("stage"), 2);
}

TEST_F(SqliteStoreTest, DamagedFileKeepsItsUnmergedJournal) {
  // Another program's table, its last rows still only in the -wal (as after a crash).
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  // Closing the last connection normally merges the -wal and deletes it. Turning that off leaves
  // the rows there, as a crash would.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode = WAL; CREATE TABLE kv (name TEXT, score INT);"
                         "INSERT INTO kv VALUES ('alice', 3)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  ASSERT_TRUE(fs::exists(path_ + "-wal"));

  SqliteOpenResult result = open();
  ASSERT_EQ(result.outcome, SqliteOpenOutcome::movedAside) << result.problem;
  EXPECT_TRUE(fs::exists(damagedPath() + "-wal"));
  // The row can be read only if the -wal was moved together with its file and under the matching
  // name, since SQLite finds it by adding "-wal" to the database's name.
  EXPECT_EQ(queryRaw(damagedPath(), "SELECT name || ' ' || score FROM kv"), "alice 3");
  EXPECT_FALSE(result.store->has("alice"));
}

TEST_F(SqliteStoreTest, EmptyFileIsAFreshStoreNotDamage) {
  // SQLite takes a file of zero bytes for a new, empty database, so there is nothing to move aside
  // and nothing to log.
  writeBytes(path_, "");
  auto store = openFile();
  store->setInt("stage", 1);
  EXPECT_EQ(store->getInt("stage"), 1);
  EXPECT_TRUE(log_.lines().empty()) << log_.lines().front();
}

TEST_F(SqliteStoreTest, MissingFolderFallsBackToMemory) {
  path_ = (fs::path(dir_) / "no-such-folder" / "save.db").string();
  SqliteOpenResult result = open();
  ASSERT_EQ(result.outcome, SqliteOpenOutcome::inMemory);
  EXPECT_TRUE(result.damagedPath.empty());
  EXPECT_FALSE(result.problem.empty());
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_NE(log_.lines()[0].find("'" + path_ + "'"), std::string::npos) << log_.lines()[0];
  EXPECT_NE(log_.lines()[0].find(result.problem), std::string::npos) << log_.lines()[0];
  EXPECT_NE(log_.lines()[0].find("memory"), std::string::npos) << log_.lines()[0];
  result.store->setFloat("volume", 0.5f);
  EXPECT_EQ(result.store->getFloat("volume"), 0.5f);
  // The fallback must not create the missing folder as a side effect.
  EXPECT_FALSE(fs::exists(fs::path(dir_) / "no-such-folder"));
}

TEST_F(SqliteStoreTest, FileLockedByAnotherProcessIsLeftAlone) {
  // The table is STRICT but without WITHOUT ROWID, and it still has to be accepted as a store at
  // the end of the test.
  execRaw(path_,
          "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT;"
          "INSERT INTO kv VALUES ('stage', 5)");
  const std::string original = readBytes(path_);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  // In the default rollback-journal mode an exclusive transaction shuts out readers too, so the
  // store cannot even look at the table. It must not take that for damage, since moving the file
  // would pull it away from the program using it.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; INSERT INTO kv VALUES ('x', 1)", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);

  SqliteStoreOptions options;
  options.busyTimeoutMs = 20;
  SqliteOpenResult result = open(options);
  EXPECT_EQ(result.outcome, SqliteOpenOutcome::inMemory) << "a busy file is not a damaged one";
  EXPECT_TRUE(result.damagedPath.empty());
  EXPECT_TRUE(log_.contains("locked")) << (log_.lines().empty() ? "" : log_.lines()[0]);
  result.store.reset();

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // The insert was rolled back and the store wrote nothing, so the file has to match byte for
  // byte. Once the lock is gone, the same path opens normally with stage 5.
  EXPECT_EQ(readBytes(path_), original);
  EXPECT_FALSE(fs::exists(damagedPath()));
  auto store = openFile();
  EXPECT_EQ(store->getInt("stage"), 5);
}

// A writer killed at a random moment, over and over: each time the file must be sound and hold
// one whole batch, never part of one, and never lose a batch whose commit had returned. Even runs
// count the delay from the fork, so some kills land while the file is being made; odd runs count
// it from the writer's report that the store is open, so kills land among the batches however
// slow the machine.
TEST_F(SqliteStoreTest, KilledWriterLeavesWholeBatches) {
  constexpr int kRuns = 20;
  constexpr int kKeys = 100;
  // A fixed seed repeats the sequence of delays, though where a kill lands still depends on the
  // machine's speed.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> delayMicroseconds(0, 25000);
  int runsWithBatches = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    // Each run has a file of its own, so what an earlier kill left behind cannot affect it.
    const std::string path = (fs::path(dir_) / ("crash-" + std::to_string(run) + ".db")).string();
    int reports[2];
    ASSERT_EQ(pipe(reports), 0);
    // The parent has no store open here, as the previous run's was destroyed with its loop body.
    // An SQLite connection must not be carried across a fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(reports[0]);
      alarm(30);  // never outlive a parent that failed to kill
      Log log;
      SqliteOpenResult opened = SqliteStore::open(path, log);
      if (opened.outcome != SqliteOpenOutcome::opened) _exit(3);
      const int ready = -1;
      if (write(reports[1], &ready, sizeof ready) != sizeof ready) _exit(4);
      for (int batch = 0;; ++batch) {
        opened.store->beginBatch();
        // All 100 keys get the batch number, so a batch saved in part would show up as keys with
        // different values.
        for (int k = 0; k < kKeys; ++k) opened.store->setInt("key" + std::to_string(k), batch);
        opened.store->commitBatch();
        // Reported only once COMMIT has returned: from here on the batch must survive.
        if (write(reports[1], &batch, sizeof batch) != sizeof batch) _exit(4);
      }
    }
    // Without this the loop that reads the reports would not end, because the pipe would still
    // have a writer after the child's death.
    close(reports[1]);
    const useconds_t delay = static_cast<useconds_t>(delayMicroseconds(random));
    int ready = 0;
    // A writer that stopped early closes the pipe (read gives 0) and its status says why below.
    if (run % 2 == 0 || read(reports[0], &ready, sizeof ready) == sizeof ready) usleep(delay);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer stopped by itself, status " << status;
    int committed = -1;
    // Reports written before the kill stay in the pipe and can still be read. A write this small
    // is atomic on a pipe, so a report is there whole or not at all, and the loop ends when read
    // returns 0.
    for (int report; read(reports[0], &report, sizeof report) == sizeof report;) {
      committed = std::max(committed, report);  // the store's "ready" report is -1
    }
    close(reports[0]);

    EXPECT_EQ(queryRaw(path, "PRAGMA integrity_check"), "ok");
    Log log;
    SqliteOpenResult reopened = SqliteStore::open(path, log);
    ASSERT_EQ(reopened.outcome, SqliteOpenOutcome::opened) << reopened.problem;
    const KeyValueStore& store = *reopened.store;
    // No first key means that the kill came before a batch was saved. That is right only if none
    // was reported, and then the other keys must be absent too.
    if (!store.has("key0")) {
      EXPECT_EQ(committed, -1) << "batch " << committed << " was committed but is lost";
      for (int k = 0; k < kKeys; ++k) EXPECT_FALSE(store.has("key" + std::to_string(k))) << k;
      continue;
    }
    ++runsWithBatches;
    const int batch = store.getInt("key0", -1);
    // The kill can fall between COMMIT taking effect and the report being written. If the last
    // report was 7, the file may hold 7 or 8; 6 would be a lost batch.
    EXPECT_TRUE(batch == committed || batch == committed + 1)
        << "found batch " << batch << ", last committed " << committed;
    for (int k = 1; k < kKeys; ++k) {
      EXPECT_EQ(store.getInt("key" + std::to_string(k), -1), batch) << "key" << k;
    }
  }
  // Recorded in the test's report without a check, because how many kills land after a first batch
  // depends on timing.
  RecordProperty("runs_with_batches", runsWithBatches);
}

}  // namespace
}  // namespace escape
