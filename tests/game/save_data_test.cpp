// The progress record in a real SQLite file: first run, second run, a damaged record, and a
// process killed in the middle of saving.
#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "game_world.h"
#include "native/sqlite_store.h"

namespace escape::testing {
namespace {

class SaveData : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("save-data-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "progress.sqlite").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  SqliteOpenResult open() { return SqliteStore::open(path_, log_); }

  std::filesystem::path dir_;
  std::string path_;
  Log log_;
};

TEST_F(SaveData, FirstRunWritesTheWholeFirstRecord) {
  auto store = open();
  GameWorld g({.store = store.store.get()});
  auto lines = g.world->log().lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "=== RESET DATA ===");
  EXPECT_EQ(lines[1], "=== SAVE DATA ===");
  KeyValueStore& s = *store.store;
  EXPECT_EQ(s.read("check"), StoredValue(1));
  EXPECT_EQ(s.read("data_volume"), StoredValue(1.0f));
  for (const char* k : {"data_is_review", "data_hint_look_count", "data_send_cpe"}) EXPECT_EQ(s.read(k), StoredValue(0)) << k;
  for (int i = 0; i < 30; ++i) {
    std::string n = std::to_string(i);
    EXPECT_EQ(s.read("data_open[" + n + "]"), StoredValue(i == 0 ? 1 : 0));
    EXPECT_EQ(s.read("data_clear[" + n + "]"), StoredValue(0));
    EXPECT_EQ(s.read("data_hint_count[" + n + "]"), StoredValue(0));
  }
}

TEST_F(SaveData, SecondRunContinuesWithTheValuesLeft) {
  {
    auto store = open();
    GameWorld g({.store = store.store.get()});
    auto& s = g.hubState();
    s.data_clear[15] = 1;
    s.data_open[16] = 1;
    s.data_volume = 0;
    s.data_hint_count[4] = 2;
    s.data_hint_look_count = 7;
    g.hub().saveData();
  }
  auto store = open();
  GameWorld g({.store = store.store.get()});
  EXPECT_EQ(g.world->log().lines()[0], "=== CONTINUE DATA ===");
  EXPECT_EQ(g.world->log().lines()[1], "=== SAVE DATA ===");
  auto& s = g.hubState();
  EXPECT_EQ(s.data_clear[15], 1);
  EXPECT_EQ(s.data_open[16], 1);
  EXPECT_EQ(s.data_open[0], 1);
  EXPECT_FLOAT_EQ(s.data_volume, 0);
  EXPECT_EQ(s.data_hint_count[4], 2);
  EXPECT_EQ(s.data_hint_look_count, 7);
  EXPECT_EQ(store.store->read("data_clear[15]"), StoredValue(1));
}

TEST_F(SaveData, RecordWithCheckButMissingKeysLoadsZeros) {
  {
    auto store = open();
    store.store->setInt("check", 1);
    store.store->setInt("data_open[3]", 1);
  }
  auto store = open();
  GameWorld g({.store = store.store.get()});
  EXPECT_TRUE(g.world->log().contains("=== CONTINUE DATA ==="));
  auto& s = g.hubState();
  EXPECT_FLOAT_EQ(s.data_volume, 0) << "a missing data_volume means sound off";
  EXPECT_EQ(s.data_open[0], 1) << "except the first stage, which is always open";
  EXPECT_EQ(s.data_open[3], 1);
  EXPECT_EQ(store.store->read("data_volume"), StoredValue(0.0f)) << "and the whole record is written back";
}

TEST_F(SaveData, CheckOfZeroIsAFirstRun) {
  {
    auto store = open();
    store.store->setInt("check", 0);
    store.store->setInt("data_clear[2]", 1);
  }
  auto store = open();
  GameWorld g({.store = store.store.get()});
  EXPECT_TRUE(g.world->log().contains("=== RESET DATA ==="));
  EXPECT_EQ(g.hubState().data_clear[2], 0);
  EXPECT_EQ(store.store->read("data_clear[2]"), StoredValue(0));
  EXPECT_EQ(store.store->read("check"), StoredValue(1));
}

TEST_F(SaveData, DamagedStoreIsMovedAsideAndTheGameStartsFresh) {
  {
    std::ofstream junk(path_);
    junk << "this is not a database";
  }
  auto store = open();
  EXPECT_EQ(store.outcome, SqliteOpenOutcome::movedAside);
  GameWorld g({.store = store.store.get()});
  EXPECT_TRUE(g.world->log().contains("=== RESET DATA ==="));
  EXPECT_TRUE(std::filesystem::exists(store.damagedPath));
}

// The check key as another writer may have left it in the file's ANY column: 1 in any numeric
// form continues the record; anything else sets the file's contents aside in a file of their own
// before the new record is written.
TEST_F(SaveData, CheckKeyAsAnotherWriterLeftIt) {
  const struct {
    const char* sql;  // the value of check, as SQL
    bool continues;
  } cases[] = {
      {"1", true}, {"1.0", true}, {"'1'", true}, {"'1.0'", true},
      {"0.5", false}, {"'yes'", false}, {"NULL", false}, {"x'01'", false},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    {
      auto store = open();
      GameWorld g({.store = store.store.get()});
      g.hubState().data_clear[3] = 1;
      g.hub().saveData();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    const std::string sql = std::string("UPDATE kv SET value = ") + c.sql + " WHERE key = 'check'";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);

    auto store = open();
    GameWorld g({.store = store.store.get()});
    EXPECT_EQ(g.world->log().contains("=== CONTINUE DATA ==="), c.continues) << c.sql;
    EXPECT_EQ(g.hubState().data_clear[3], c.continues ? 1 : 0) << c.sql;
    EXPECT_EQ(store.store->read("check"), StoredValue(1)) << c.sql << ": the record written back";
    std::vector<std::string> aside;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      if (entry.path().filename().string().starts_with("progress.sqlite.damaged-")) aside.push_back(entry.path());
    if (c.continues) {
      EXPECT_TRUE(aside.empty()) << c.sql;
      continue;
    }
    ASSERT_EQ(aside.size(), 1u) << c.sql;
    EXPECT_TRUE(g.world->log().contains("kept them as " + aside[0] + " and starting a new record")) << c.sql;
    Log asideLog;
    auto kept = SqliteStore::open(aside[0], asideLog);
    EXPECT_EQ(kept.outcome, SqliteOpenOutcome::opened) << c.sql;
    EXPECT_EQ(kept.store->read("data_clear[3]"), StoredValue(1)) << c.sql << ": the old record, whole";
    EXPECT_EQ(kept.store->keys().size(), 95u) << c.sql;
  }
}

// A record in a file SQLite can only read (its header names a newer format) continues, and what
// the game saves from then on is kept: the file is carried into a fresh store beside it.
TEST_F(SaveData, ARecordSqliteCanOnlyReadPlaysOnAndKeepsSaving) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode = DELETE;"
                         "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT, WITHOUT ROWID;"
                         "INSERT INTO kv VALUES ('check', 1), ('data_volume', 1.0), ('data_open[0]', 1),"
                         " ('data_clear[0]', 1), ('data_open[1]', 1)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  {
    std::fstream file(path_, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(18);
    file.put(3);  // the write version SQLite takes for a format newer than its own
  }
  {
    auto store = open();
    EXPECT_EQ(store.outcome, SqliteOpenOutcome::movedAside) << store.problem;
    GameWorld g({.store = store.store.get()});
    EXPECT_EQ(g.world->log().lines().at(0), "=== CONTINUE DATA ===");
    EXPECT_EQ(g.hubState().data_clear[0], 1);
    g.hubState().data_clear[1] = 1;
    g.hub().saveData();
  }
  auto store = open();
  EXPECT_EQ(store.outcome, SqliteOpenOutcome::opened) << store.problem;
  EXPECT_EQ(store.store->read("data_clear[1]"), StoredValue(1)) << "the save after the carry was kept";
}

// Another process holding the store (a second window, a backup tool): the save holds up no
// frame, and the world's next frames write it once the store is free.
TEST_F(SaveData, ASaveWhileAnotherProcessHoldsTheStoreIsWrittenByALaterFrame) {
  SqliteStoreOptions options;
  options.retryInterval = std::chrono::milliseconds(0);
  auto store = SqliteStore::open(path_, log_, options);
  GameWorld g({.store = store.store.get()});
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto start = std::chrono::steady_clock::now();
  g.hubState().data_volume = 0;  // as the title's sound button does
  g.hub().saveData();
  g.frames(3);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << "the save held up the game";
  EXPECT_EQ(store.store->read("data_volume"), StoredValue(0.0f)) << "kept";
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  g.frames(1);
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &reader), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(reader, "SELECT value FROM kv WHERE key = 'data_volume'", -1, &statement, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_double(statement, 0), 0.0) << "written to the file by a frame";
  sqlite3_finalize(statement);
  sqlite3_close(reader);
}

// A process that saves again and again, every field set from the save's number, is killed at
// random moments; afterwards the record is always one whole save. The numbers stay inside each
// field's range (flags and the volume alternate, hint indexes run 0, 1, 2, the first stage stays
// open), so that the record written back as the next run starts is the one it found; any two
// saves in a row differ in every key but that one.
TEST_F(SaveData, KilledInTheMiddleOfSavingLeavesOneWholeRecord) {
  std::mt19937 rng(7);
  for (int round = 0; round < 12; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      alarm(20);
      Log log;
      auto store = SqliteStore::open(path_, log);
      GameWorld g({.store = store.store.get()});
      auto& s = g.hubState();
      for (int n = 1;; ++n) {
        s.data_hint_look_count = n;
        s.data_send_cpe = s.data_is_review = n % 2;
        s.data_open.fill(n % 2);
        s.data_open[0] = 1;  // always open, as every record the game writes has it
        s.data_clear.fill(n % 2);
        s.data_hint_count.fill(n % 3);
        s.data_volume = static_cast<float>(n % 2);
        g.hub().saveData();
      }
    }
    usleep(std::uniform_int_distribution<int>(20000, 120000)(rng));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);

    auto store = open();
    ASSERT_EQ(store.outcome, SqliteOpenOutcome::opened) << store.problem;
    KeyValueStore& kv = *store.store;
    int n = kv.getInt("data_hint_look_count", -1);
    if (n <= 0) continue;  // killed before its first save of numbers: the first-run record
    EXPECT_EQ(kv.getInt("check"), 1);
    EXPECT_EQ(kv.read("data_volume"), StoredValue(static_cast<float>(n % 2)));
    EXPECT_EQ(kv.getInt("data_send_cpe", -1), n % 2);
    EXPECT_EQ(kv.getInt("data_is_review", -1), n % 2);
    for (int i = 0; i < 30; ++i) {
      std::string k = std::to_string(i);
      ASSERT_EQ(kv.getInt("data_open[" + k + "]", -1), i == 0 ? 1 : n % 2) << "round " << round;
      ASSERT_EQ(kv.getInt("data_clear[" + k + "]", -1), n % 2) << "round " << round;
      ASSERT_EQ(kv.getInt("data_hint_count[" + k + "]", -1), n % 3) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace escape::testing
