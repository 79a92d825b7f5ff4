#pragma once
// The native key-value store: one SQLite file in the user's data folder, one transaction per
// batch. Opening never fails: a damaged file is moved aside and replaced by an empty store, and
// when no file can be used at all the progress lives in memory for the run. Saving never waits:
// a save the file refuses (another process holds it) is kept and written at the next chance.
#include <chrono>
#include <map>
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
  // How long opening and reading wait for another process holding the file's lock, in
  // milliseconds (before the first frame: the record is read once, at start), and how long the
  // last try at writing kept writes waits when the store closes.
  int busyTimeoutMs = 2000;
  // How long a save waits for that lock, in milliseconds. A save runs inside a frame, so by
  // default it does not wait at all: a save that finds the file held is kept and written later.
  int saveBusyTimeoutMs = 0;
  // How soon flushPending tries kept writes again after the file refused them.
  std::chrono::milliseconds retryInterval{250};
};

// How SqliteStore::open ended.
enum class SqliteOpenOutcome {
  opened,      // the file at the path, existing or new, is the store
  movedAside,  // the file was damaged or SQLite could only read it: it now lies at damagedPath
               // and a fresh file is the store (holding what could be read of it, in the latter)
  inMemory,    // no file could be used: the store lives in memory and is lost at exit (holding
               // the record of a file SQLite could only read, when its folder cannot be written)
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
  // Keys read from a file SQLite could only read and carried into the store; 0 otherwise.
  std::size_t carriedKeys = 0;
};

// String keys to typed values in the table kTableName of one SQLite file. Reads go to the file;
// writes go to the file at once (a batch at its commit, as one transaction) unless the file
// refuses them, and are then kept in memory, seen by reads, and written with the next save or by
// flushPending. Used from one thread; one store per file.
// A value that another writer left as text reads as the number it spells ("1" as the int 1,
// "0.5" as the float 0.5, logged); other text and bytes read as nothing.
class SqliteStore final : public KeyValueStore {
 public:
  // The table of the store: key TEXT PRIMARY KEY, value ANY, in a STRICT table so that SQLite
  // keeps each value's kind (INTEGER for an int, REAL for a float, NULL for a NaN float).
  static constexpr std::string_view kTableName = "kv";

  // Opens the store in the file at path, creating the file when missing (its folder must exist).
  // A path that names anything but a regular file (a FIFO, a device, a folder, a socket), or has
  // such a thing where SQLite keeps its -wal, -shm or -journal file, is refused at once and gives
  // a MemoryStore. A file that is not this store (not a database, damaged, another table under
  // kTableName) is moved aside to "<path>.damaged-YYYYMMDD-HHMMSS" (local time, "-2", "-3"...
  // when taken) with its -wal/-shm/-journal files, and a fresh store is made. A file SQLite can
  // only read (a newer file format, no write permission) is moved aside the same way and its
  // record carried into the fresh store; where its folder cannot be written, its record is read
  // into a MemoryStore. Any other failure (folder missing or read-only, file locked by another
  // process) leaves the file alone and gives an empty MemoryStore. Every such event is one line
  // in log, naming the paths and the reason. log must outlive the store.
  static SqliteOpenResult open(const std::string& path, Log& log,
                               const SqliteStoreOptions& options = {});

  // Drops an open batch (logged), tries kept writes one last time, then closes the file.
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
  // Refused while writes are kept that cannot be written yet.
  std::optional<std::string> setAside() override;
  void beginBatch() override;
  void commitBatch() override;
  void rollbackBatch() override;
  // Writes what is kept, at most once per retryInterval, without waiting for the file's lock.
  void flushPending() override;
  // Keys kept in memory because the file refused them; 0 when everything is written.
  std::size_t keptKeys() const;

 private:
  // Writes waiting for the file: applied in order, clears first.
  struct Writes {
    bool clears = false;  // every key is removed before the values are written
    std::map<std::string, StoredValue, std::less<>> values;
    bool empty() const { return !clears && values.empty(); }
    std::size_t size() const { return values.size(); }
    // Adds later writes after these.
    void then(Writes later);
  };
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
  // Why an attempt to open failed; damaged means the file itself is at fault, readOnly that
  // SQLite can read it but not write it.
  struct OpenFailure {
    bool damaged = false;
    bool readOnly = false;
    std::string why;
  };
  struct Attempt;

  SqliteStore(Database db, Statements statements, std::string path, Log& log,
              const SqliteStoreOptions& options);
  // One try at opening path as this store, without moving anything.
  static Attempt attempt(const std::string& path, Log& log, const SqliteStoreOptions& options);
  // Opens the file SQLite could only read: carries its record into a fresh store beside it, or
  // into memory when that cannot be.
  static SqliteOpenResult carry(const std::string& path, Log& log, const SqliteStoreOptions& options,
                                const std::string& why);

  // Adds writes to those kept and tries to write them all now, without waiting.
  void save(Writes writes);
  // Writes everything kept in one transaction, waiting at most timeoutMs for the file's lock.
  // True when nothing is kept any more.
  bool writeKept(int timeoutMs);
  // Runs a statement that returns no rows; on failure logs "could not <what>: <SQLite message>".
  bool run(sqlite3_stmt* statement, std::string_view what);
  std::optional<StoredValue> readFile(std::string_view key) const;

  Database db_;
  Statements statements_;
  std::string path_;
  Log& log_;
  SqliteStoreOptions options_;
  int depth_ = 0;   // nesting level of the open batch, 0 when none
  Writes batch_;    // the open batch's writes, saved at its outermost commit
  Writes kept_;     // saved writes the file refused, oldest first
  std::chrono::steady_clock::time_point nextTry_{};
  bool refusing_ = false;  // the file refused the last write; logged once until it takes one
};

}  // namespace escape
