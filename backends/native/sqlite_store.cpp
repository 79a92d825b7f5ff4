#include "native/sqlite_store.h"

#include <sqlite3.h>

#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/memory_store.h"

namespace escape {

namespace {

// Files SQLite keeps beside the database; they belong to it and move with it.
constexpr std::array<const char*, 3> kSideFileSuffixes = {"-wal", "-shm", "-journal"};

std::string inQuotes(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string prefix(const std::string& path) { return "key-value store " + inQuotes(path) + ": "; }

// Damage is the file's fault and is cured by moving it aside; any other error (no permission,
// locked, disk full) is not, and moving the file would only risk losing a good save.
bool isDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Log lines are single lines; quick_check reports one problem per line.
std::string oneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      line += "; ";
    } else {
      line += c;
    }
  }
  return line;
}

std::string lowercase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string columnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  return text ? reinterpret_cast<const char*>(text) : "";
}

// Resets a statement and clears its parameters when the use ends, so it is ready for the next.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* statement_;
};

// Binds key as text; an empty view may have no data pointer, which SQLite would bind as NULL.
void bindKey(sqlite3_stmt* statement, std::string_view key) {
  sqlite3_bind_text(statement, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()),
                    SQLITE_STATIC);
}

bool exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// False when the file at path has bytes but not SQLite's header. Checked before SQLite opens the
// file, because SQLite deletes the -wal beside a file shorter than a page, which a damaged file
// may be. A missing or empty file is a new database; an unreadable one is SQLite's to report.
bool startsLikeADatabase(const std::string& path) {
  constexpr std::string_view kMagic("SQLite format 3\0", 16);
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;
  char header[kMagic.size()] = {};
  in.read(header, sizeof header);
  const auto got = static_cast<std::size_t>(in.gcount());
  return got == 0 || std::string_view(header, got) == kMagic;
}

// "<path>.damaged-YYYYMMDD-HHMMSS" in local time, with "-2", "-3"... when that name is taken.
std::string damagedName(const std::string& path, std::chrono::system_clock::time_point now) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = path + ".damaged-" + stamp;
  auto taken = [](const std::string& name) {
    if (exists(name)) return true;
    for (const char* suffix : kSideFileSuffixes)
      if (exists(name + suffix)) return true;
    return false;
  };
  std::string name = base;
  for (int n = 2; taken(name); ++n) name = base + "-" + std::to_string(n);
  return name;
}

// Moves the file at path and its side files to target; an error message, or empty on success.
// Side files go first: a stale -wal left beside a fresh database would be replayed into it.
std::string moveAside(const std::string& path, const std::string& target) {
  std::error_code ec;
  for (const char* suffix : kSideFileSuffixes) {
    const std::string side = path + suffix;
    if (!exists(side)) continue;
    std::filesystem::rename(side, target + suffix, ec);
    if (ec) return "cannot move " + inQuotes(side) + ": " + ec.message();
  }
  std::filesystem::rename(path, target, ec);
  if (ec) return "cannot move " + inQuotes(path) + ": " + ec.message();
  return "";
}

// The result of a one-row text query (a pragma), with SQLite's code and message on failure.
struct TextQuery {
  int code = SQLITE_OK;
  std::string text;
  std::string error;
  bool ok() const { return code == SQLITE_OK; }
};

TextQuery queryText(sqlite3* db, const char* sql) {
  TextQuery result;
  sqlite3_stmt* statement = nullptr;
  result.code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (result.code == SQLITE_OK) {
    const int step = sqlite3_step(statement);
    if (step == SQLITE_ROW) {
      result.text = columnText(statement, 0);
    } else if (step != SQLITE_DONE) {
      result.code = step;
    }
  }
  if (!result.ok()) result.error = sqlite3_errmsg(db);
  sqlite3_finalize(statement);
  return result;
}

int exec(sqlite3* db, const char* sql, std::string& error) {
  const int code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) error = sqlite3_errmsg(db);
  return code;
}

const std::string kTable(SqliteStore::kTableName);

// A REAL as a float; beyond the float range it is an infinity of its sign (converting such a
// double to float is undefined).
float floatOf(double value) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (value > kMax) return std::numeric_limits<float>::infinity();
  if (value < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

// The number that the whole of text spells, as SQLite's own text of a number looks: an int
// when it is a decimal integer within int range, else a float when it is a finite decimal
// number ("1.0", "2.5e3"). nullopt for anything else.
std::optional<StoredValue> numberIn(std::string_view text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  int whole = 0;
  if (auto [at, ec] = std::from_chars(begin, end, whole); ec == std::errc() && at == end)
    return whole;
  double real = 0;
  auto [at, ec] = std::from_chars(begin, end, real, std::chars_format::general);
  if (ec != std::errc() || at != end || !std::isfinite(real)) return std::nullopt;
  return floatOf(real);
}

// text in quotes for a log line, cut after 40 bytes.
std::string shortQuote(const std::string& text) {
  constexpr std::size_t kShown = 40;
  return text.size() <= kShown ? inQuotes(text) : inQuotes(text.substr(0, kShown)) + "...";
}

// Runs sql and calls onRow for each row; SQLITE_OK, or SQLite's code with its message in error.
template <typename OnRow>
int forEachRow(sqlite3* db, const std::string& sql, std::string& error, OnRow onRow) {
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
  while (code == SQLITE_OK) {
    const int step = sqlite3_step(statement);
    if (step == SQLITE_DONE) break;
    if (step == SQLITE_ROW) {
      onRow(statement);
    } else {
      code = step;
    }
  }
  if (code != SQLITE_OK) error = sqlite3_errmsg(db);
  sqlite3_finalize(statement);
  return code;
}

// How the store's table looks in an opened file.
struct TableCheck {
  int code = SQLITE_OK;
  std::string error;     // SQLite's message when code is not SQLITE_OK
  bool present = false;  // something named kTable exists
  std::string mismatch;  // how it differs from the store's table; empty when it is the store's
};

// A same-named table of another shape is someone else's data, not a store to write into.
TableCheck checkTable(sqlite3* db) {
  TableCheck check;
  std::string type;
  bool strict = false;
  const std::string listSql =
      "SELECT type, strict FROM pragma_table_list WHERE schema = 'main' AND name = '" + kTable +
      "' COLLATE NOCASE";
  check.code = forEachRow(db, listSql, check.error, [&](sqlite3_stmt* row) {
    check.present = true;
    type = columnText(row, 0);
    strict = sqlite3_column_int(row, 1) != 0;
  });
  if (check.code != SQLITE_OK || !check.present) return check;
  if (type != "table") {
    check.mismatch = "a " + type + " named " + kTable + " is in the way";
    return check;
  }
  std::string columns;
  bool matches = strict;
  int count = 0;
  const std::string infoSql = "SELECT name, type, pk FROM pragma_table_info('" + kTable + "')";
  check.code = forEachRow(db, infoSql, check.error, [&](sqlite3_stmt* row) {
    const std::string name = columnText(row, 0);
    const std::string columnType = lowercase(columnText(row, 1));
    const bool primary = sqlite3_column_int(row, 2) != 0;
    if (!columns.empty()) columns += ", ";
    columns +=
        name + (columnType.empty() ? "" : " " + columnType) + (primary ? " primary key" : "");
    if (count == 0) matches = matches && name == "key" && columnType == "text" && primary;
    if (count == 1) matches = matches && name == "value" && columnType == "any" && !primary;
    ++count;
  });
  if (check.code != SQLITE_OK) return check;
  if (!matches || count != 2) {
    check.mismatch = "table " + kTable + " has columns (" + columns + ")" +
                     (strict ? " strict" : "") +
                     ", expected (key text primary key, value any) strict";
  }
  return check;
}

}  // namespace

struct SqliteStore::Attempt {
  std::unique_ptr<SqliteStore> store;
  OpenFailure failure;
};

void SqliteStore::CloseDatabase::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void SqliteStore::FinalizeStatement::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

SqliteStore::SqliteStore(Database db, Statements statements, std::string path, Log& log,
                         const SqliteStoreOptions& options)
    : db_(std::move(db)),
      statements_(std::move(statements)),
      path_(std::move(path)),
      log_(log),
      options_(options) {}

SqliteStore::~SqliteStore() {
  if (depth_ > 0) {
    log_.write(prefix(path_) + "closed with a batch open; its writes are dropped");
    rollbackBatch();
  }
}

SqliteStore::Attempt SqliteStore::attempt(const std::string& path, Log& log,
                                          const SqliteStoreOptions& options) {
  Attempt result;
  auto fail = [&](int code, const std::string& why) {
    result.failure = {isDamage(code), oneLine(why)};
    return std::move(result);
  };

  if (!startsLikeADatabase(path)) return fail(SQLITE_NOTADB, "file is not a database");
  sqlite3* raw = nullptr;
  const int openCode =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Database db(raw);
  if (openCode != SQLITE_OK) {
    return fail(openCode, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(openCode));
  }
  sqlite3_busy_timeout(db.get(), options.busyTimeoutMs);
  // Until the file proves to be this store, closing must not fold a -wal into it or delete it:
  // a file that fails the checks is moved aside as it was, journal included.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // Checks first, reading only: a file that is not this store is moved aside exactly as it was.
  // A file that is not a database fails on the first read.
  const TextQuery check = queryText(db.get(), "PRAGMA quick_check");
  if (!check.ok()) return fail(check.code, check.error);
  if (check.text != "ok") return fail(SQLITE_CORRUPT, "quick_check failed: " + check.text);
  const TableCheck table = checkTable(db.get());
  if (table.code != SQLITE_OK) return fail(table.code, table.error);
  if (!table.mismatch.empty()) return fail(SQLITE_CORRUPT, table.mismatch);

  // WAL with synchronous=FULL. A commit appends the batch's pages to the -wal file, ending with a
  // commit frame, and SQLite fsyncs the WAL before COMMIT returns. A process killed at any point
  // leaves either the whole batch up to its commit frame, or a tail without a valid commit frame
  // that the next open's recovery ignores (its checksums fail): the previous batch stays. A
  // checkpoint cut short is redone from the intact WAL. FULL rather than NORMAL also keeps a
  // batch that COMMIT reported saved through a power cut or OS crash, not only a killed process;
  // saves are rare, so one fsync per batch costs nothing the player sees. Where WAL is not
  // available (no shared memory on that file system) the rollback journal with FULL gives the
  // same all-or-nothing guarantee, with more fsyncs.
  const TextQuery mode = queryText(db.get(), "PRAGMA journal_mode = WAL");
  if (!mode.ok()) return fail(mode.code, mode.error);
  if (lowercase(mode.text) != "wal") {
    log.write(prefix(path) + "WAL journal unavailable, using journal mode " + mode.text);
  }
  std::string error;
  if (const int code = exec(db.get(), "PRAGMA synchronous = FULL", error)) return fail(code, error);
  if (!table.present) {
    const std::string create = "CREATE TABLE IF NOT EXISTS " + kTable +
                               " (key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT, WITHOUT ROWID";
    if (const int code = exec(db.get(), create.c_str(), error)) return fail(code, error);
  }

  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

  Statements statements;
  const std::pair<Statement*, std::string> sources[] = {
      {&statements.read, "SELECT value FROM " + kTable + " WHERE key = ?1"},
      {&statements.write, "INSERT INTO " + kTable +
                              " (key, value) VALUES (?1, ?2) "
                              "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
      {&statements.deleteAll, "DELETE FROM " + kTable},
      {&statements.begin, "BEGIN IMMEDIATE"},
      {&statements.commit, "COMMIT"},
      {&statements.rollback, "ROLLBACK"},
  };
  for (const auto& [target, sql] : sources) {
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v3(db.get(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT,
                                        &statement, nullptr);
    target->reset(statement);
    if (code != SQLITE_OK) return fail(code, sqlite3_errmsg(db.get()));
  }
  result.store.reset(new SqliteStore(std::move(db), std::move(statements), path, log, options));
  return result;
}

SqliteOpenResult SqliteStore::open(const std::string& path, Log& log,
                                   const SqliteStoreOptions& options) {
  SqliteOpenResult result;
  auto inMemory = [&](const std::string& line) {
    log.write(line + "; progress is kept in memory for this run only");
    result.outcome = SqliteOpenOutcome::inMemory;
    result.store = std::make_unique<MemoryStore>();
    return std::move(result);
  };

  Attempt first = attempt(path, log, options);
  if (first.store) {
    result.store = std::move(first.store);
    return result;
  }
  result.problem = first.failure.why;
  if (!first.failure.damaged)
    return inMemory(prefix(path) + "cannot open (" + result.problem + ")");

  const std::string target =
      damagedName(path, options.now.value_or(std::chrono::system_clock::now()));
  if (const std::string error = moveAside(path, target); !error.empty()) {
    return inMemory(prefix(path) + "damaged (" + result.problem + ") and not moved aside to " +
                    inQuotes(target) + " (" + error + ")");
  }
  result.damagedPath = target;
  log.write(prefix(path) + "damaged (" + result.problem + "); moved it aside to " +
            inQuotes(target) + " and started an empty store");

  Attempt fresh = attempt(path, log, options);
  if (!fresh.store) {
    return inMemory(prefix(path) + "cannot make a fresh store (" + fresh.failure.why + ")");
  }
  result.store = std::move(fresh.store);
  result.outcome = SqliteOpenOutcome::movedAside;
  return result;
}

bool SqliteStore::run(sqlite3_stmt* statement, std::string_view what) {
  StatementUse use(statement);
  const int code = sqlite3_step(statement);
  if (code == SQLITE_DONE || code == SQLITE_ROW) return true;
  log_.write(prefix(path_) + "could not " + std::string(what) + ": " + sqlite3_errmsg(db_.get()));
  return false;
}

std::optional<StoredValue> SqliteStore::read(std::string_view key) const {
  sqlite3_stmt* statement = statements_.read.get();
  StatementUse use(statement);
  bindKey(statement, key);
  const int code = sqlite3_step(statement);
  if (code == SQLITE_DONE) return std::nullopt;
  if (code != SQLITE_ROW) {
    log_.write(prefix(path_) + "could not read key " + inQuotes(key) + ": " +
               sqlite3_errmsg(db_.get()));
    return std::nullopt;
  }
  switch (sqlite3_column_type(statement, 0)) {
    case SQLITE_INTEGER: {
      const sqlite3_int64 value = sqlite3_column_int64(statement, 0);
      if (value >= INT_MIN && value <= INT_MAX) return static_cast<int>(value);
      log_.write(prefix(path_) + "key " + inQuotes(key) + " holds " + std::to_string(value) +
                 ", out of int range; read as absent");
      return std::nullopt;
    }
    case SQLITE_FLOAT:
      return floatOf(sqlite3_column_double(statement, 0));
    case SQLITE_NULL:  // SQLite stores a NaN as NULL; only a float can be NaN.
      return std::numeric_limits<float>::quiet_NaN();
    case SQLITE_TEXT: {
      const std::string text = columnText(statement, 0);
      if (const auto number = numberIn(text)) {
        log_.write(prefix(path_) + "key " + inQuotes(key) + " holds the text " + shortQuote(text) +
                   "; read as " + describe(*number));
        return number;
      }
      log_.write(prefix(path_) + "key " + inQuotes(key) + " holds the text " + shortQuote(text) +
                 ", not a number; read as absent");
      return std::nullopt;
    }
    default:
      log_.write(prefix(path_) + "key " + inQuotes(key) + " holds bytes; read as absent");
      return std::nullopt;
  }
}

std::vector<std::string> SqliteStore::keys() const {
  std::vector<std::string> out;
  std::string error;
  const int code = forEachRow(db_.get(), "SELECT key FROM " + kTable + " ORDER BY key", error,
                              [&](sqlite3_stmt* row) {
                                const auto* text = sqlite3_column_blob(row, 0);
                                const int size = sqlite3_column_bytes(row, 0);
                                out.emplace_back(text ? static_cast<const char*>(text) : "",
                                                 static_cast<std::size_t>(size));
                              });
  if (code != SQLITE_OK) log_.write(prefix(path_) + "could not list the keys: " + error);
  return out;
}

std::optional<std::string> SqliteStore::setAside() {
  if (depth_ > 0) {
    log_.write(prefix(path_) + "cannot set the store aside while a batch is open");
    return std::nullopt;
  }
  const std::string target =
      damagedName(path_, options_.now.value_or(std::chrono::system_clock::now()));
  // A copy first, made while the store stays as it is: a process killed before the copy is
  // whole leaves the store untouched, and the store is emptied only once the copy is written.
  sqlite3_stmt* raw = nullptr;
  int code = sqlite3_prepare_v2(db_.get(), "VACUUM INTO ?1", -1, &raw, nullptr);
  Statement copy(raw);
  if (code == SQLITE_OK) {
    sqlite3_bind_text(copy.get(), 1, target.c_str(), -1, SQLITE_TRANSIENT);
    code = sqlite3_step(copy.get());
  }
  if (code != SQLITE_OK && code != SQLITE_DONE) {
    log_.write(prefix(path_) + "could not copy the store to " + inQuotes(target) + ": " +
               sqlite3_errmsg(db_.get()) + "; the store stays as it was");
    std::error_code ec;
    std::filesystem::remove(target, ec);  // a copy cut short is no copy
    return std::nullopt;
  }
  copy.reset();
  if (!run(statements_.deleteAll.get(), "empty the store after copying it aside")) {
    return std::nullopt;
  }
  log_.write(prefix(path_) + "copied the store to " + inQuotes(target) + " and emptied it");
  return target;
}

void SqliteStore::write(std::string_view key, StoredValue value) {
  if (batchFailed_) return;  // the batch is already lost and logged; keep the rest out of the file
  sqlite3_stmt* statement = statements_.write.get();
  bool saved = false;
  {
    StatementUse use(statement);
    bindKey(statement, key);
    if (const int* i = std::get_if<int>(&value)) {
      sqlite3_bind_int(statement, 2, *i);
    } else {
      sqlite3_bind_double(statement, 2, static_cast<double>(std::get<float>(value)));
    }
    const int code = sqlite3_step(statement);
    saved = code == SQLITE_DONE;
    if (!saved) {
      log_.write(prefix(path_) + "could not save key " + inQuotes(key) + ": " +
                 sqlite3_errmsg(db_.get()));
    }
  }
  if (!saved) abandonBatch();
}

void SqliteStore::setInt(std::string_view key, int value) { write(key, value); }

void SqliteStore::setFloat(std::string_view key, float value) { write(key, value); }

void SqliteStore::deleteAll() {
  if (batchFailed_) return;
  if (!run(statements_.deleteAll.get(), "delete all keys")) abandonBatch();
}

void SqliteStore::abandonBatch() {
  if (depth_ == 0) return;
  batchFailed_ = true;
  log_.write(prefix(path_) + "the open batch is dropped; the previous save stays");
  if (!sqlite3_get_autocommit(db_.get())) run(statements_.rollback.get(), "roll back the batch");
}

void SqliteStore::beginBatch() {
  if (depth_++ > 0) return;
  batchFailed_ = false;
  if (!run(statements_.begin.get(), "start a batch")) {
    batchFailed_ = true;
    log_.write(prefix(path_) + "the writes of this batch are dropped; the previous save stays");
  }
}

void SqliteStore::commitBatch() {
  if (depth_ == 0 || --depth_ > 0) return;
  if (batchFailed_) {
    batchFailed_ = false;
    return;
  }
  if (!run(statements_.commit.get(), "commit the batch")) {
    if (!sqlite3_get_autocommit(db_.get())) run(statements_.rollback.get(), "roll back the batch");
  }
}

void SqliteStore::rollbackBatch() {
  if (depth_ == 0) return;
  depth_ = 0;
  batchFailed_ = false;
  if (!sqlite3_get_autocommit(db_.get())) run(statements_.rollback.get(), "roll back the batch");
}

}  // namespace escape
