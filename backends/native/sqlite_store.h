#pragma once
// The native key-value store: one SQLite file in the user's data folder, one transaction per
// batch. Opening never fails: a damaged file is moved aside and replaced by an empty store, and
// when no file can be used at all the progress lives in memory for the run.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_value_store.h"
#include "platform/log.h"

struct sqlite3;
struct sqlite3_stmt;

namespace escape {

// Settings of SqliteStore::open; unset fields take their defaults.
struct SqliteStoreOptions {
  // The local time that names a damaged file moved aside; the current time when unset.
  std::optional<std::chrono::system_clock::time_point> now;
  // How long to wait for another process holding the file's lock, in milliseconds.
  int busyTimeoutMs = 2000;
};

// How SqliteStore::open ended.
enum class SqliteOpenOutcome {
  opened,      // the file at the path, existing or new, is the store
  movedAside,  // the file was damaged: it now lies at damagedPath and a fresh file is the store
  inMemory,    // no file could be used: the store lives in memory and is lost at exit
};

// What SqliteStore::open gives back. store is never null.
struct SqliteOpenResult {
  std::unique_ptr<KeyValueStore> store;
  SqliteOpenOutcome outcome = SqliteOpenOutcome::opened;
  // Where the damaged file was moved; empty when nothing was moved.
  std::string damagedPath;
  // Why the file could not be used as it was (SQLite's message or the failed check); empty when
  // it could.
  std::string problem;
};

// String keys to typed values in the table kTableName of one SQLite file. Reads and writes go
// straight to the file; a batch is one transaction. Used from one thread; one store per file.
// A value that another writer left as text reads as the number it spells ("1" as the int 1,
// "0.5" as the float 0.5, logged); other text and bytes read as nothing.
class SqliteStore final : public KeyValueStore {
 public:
  // The table of the store: key TEXT PRIMARY KEY, value ANY, in a STRICT table so that SQLite
  // keeps each value's kind (INTEGER for an int, REAL for a float, NULL for a NaN float).
  static constexpr std::string_view kTableName = "kv";

  // Opens the store in the file at path, creating the file when missing (its folder must exist).
  // A file that is not this store (not a database, damaged, another table under kTableName) is
  // moved aside to "<path>.damaged-YYYYMMDD-HHMMSS" (local time, "-2", "-3"... when taken) with
  // its -wal/-shm/-journal files, and a fresh store is made. Any other failure (folder missing or
  // read-only, file locked by another process) leaves the file alone and gives a MemoryStore.
  // Every such event is one line in log, naming the paths and the reason. log must outlive the
  // store.
  static SqliteOpenResult open(const std::string& path, Log& log,
                               const SqliteStoreOptions& options = {});

  // Drops an open batch (logged), then closes the file.
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  std::optional<StoredValue> read(std::string_view key) const override;
  void setInt(std::string_view key, int value) override;
  void setFloat(std::string_view key, float value) override;
  void deleteAll() override;
  std::vector<std::string> keys() const override;
  // Copies the store's contents into a new file "<path>.damaged-YYYYMMDD-HHMMSS" (named as open
  // names a damaged file) and then empties the store in one transaction; one line in the log.
  std::optional<std::string> setAside() override;
  void beginBatch() override;
  void commitBatch() override;
  void rollbackBatch() override;

 private:
  struct CloseDatabase {
    void operator()(sqlite3* db) const;
  };
  struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Database = std::unique_ptr<sqlite3, CloseDatabase>;
  using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;
  // The prepared statements, made once at open and reused for every call.
  struct Statements {
    Statement read, write, deleteAll, begin, commit, rollback;
  };
  // Why an attempt to open failed; damaged means the file itself is at fault.
  struct OpenFailure {
    bool damaged = false;
    std::string why;
  };
  struct Attempt;

  SqliteStore(Database db, Statements statements, std::string path, Log& log,
              const SqliteStoreOptions& options);
  // One try at opening path as this store, without moving anything.
  static Attempt attempt(const std::string& path, Log& log, const SqliteStoreOptions& options);

  void write(std::string_view key, StoredValue value);
  // Runs a statement that returns no rows; on failure logs "could not <what>: <SQLite message>".
  bool run(sqlite3_stmt* statement, std::string_view what);
  // After a failed write inside a batch: undoes the batch so none of it is saved.
  void abandonBatch();

  Database db_;
  Statements statements_;
  std::string path_;
  Log& log_;
  SqliteStoreOptions options_;
  int depth_ = 0;             // nesting level of the open batch, 0 when none
  bool batchFailed_ = false;  // a write of the open batch failed; the rest of it is dropped
};

}  // namespace escape
