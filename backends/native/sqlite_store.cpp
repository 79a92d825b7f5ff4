#include "native/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <set>
#include <system_error>
#include <utility>

#include "platform/memory_store.h"

namespace escape {

namespace {

// Files SQLite keeps beside the database; they belong to it and move with it.
constexpr std::array<const char*, 3> kSideFileSuffixes = {"-wal", "-shm", "-journal"};

std::string inQuotes(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string prefix(const std::string& path) { return "key-value store " + inQuotes(path) + ": "; }

// "1 key", "95 keys".
std::string keysText(std::size_t count) { return std::to_string(count) + (count == 1 ? " key" : " keys"); }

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

// What a file's type is called in a message.
const char* kindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something else";
}

// Why path cannot be the store's file: it, or a file SQLite keeps beside it, is something other
// than a regular file (SQLite's open of a FIFO would wait for a writer for ever). Empty when
// each is a regular file or absent; a symbolic link counts as what it points at.
std::string notARegularFile(const std::string& path) {
  std::vector<std::string> paths{path};
  for (const char* suffix : kSideFileSuffixes) paths.push_back(path + suffix);
  for (const std::string& each : paths) {
    struct stat info {};
    if (::stat(each.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      return inQuotes(each) + " is " + kindOfFile(info.st_mode) + ", not a file";
    }
  }
  return "";
}

// How the start of the file at path looks.
enum class Header {
  none,        // missing or empty: a new database
  database,    // SQLite's header, or unreadable (SQLite's to report)
  other,       // bytes, but not SQLite's header
  notRegular,  // not a regular file (it changed since notARegularFile looked)
};

// Checked before SQLite opens the file, because SQLite deletes the -wal beside a file shorter
// than a page, which a damaged file may be. Opened without waiting: a FIFO put in the file's
// place is seen, never waited on.
Header peekHeader(const std::string& path) {
  constexpr std::string_view kMagic("SQLite format 3\0", 16);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Header::none : Header::database;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Header::notRegular;
  }
  char header[kMagic.size()] = {};
  std::size_t got = 0;
  while (got < sizeof header) {
    const ssize_t n = ::read(fd, header + got, sizeof header - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (got == 0) return Header::none;
  return std::string_view(header, got) == kMagic ? Header::database : Header::other;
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

// A stored value as the store reads it: an int, a float (a NULL is the NaN SQLite stored as
// one), or the number a text spells; nothing for other text, bytes and ints beyond int range.
// Each conversion and each value read as nothing is one line in log.
std::optional<StoredValue> valueOf(sqlite3_value* value, std::string_view key, const std::string& path, Log& log) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: {
      const sqlite3_int64 number = sqlite3_value_int64(value);
      if (number >= INT_MIN && number <= INT_MAX) return static_cast<int>(number);
      log.write(prefix(path) + "key " + inQuotes(key) + " holds " + std::to_string(number) +
                ", out of int range; read as absent");
      return std::nullopt;
    }
    case SQLITE_FLOAT:
      return floatOf(sqlite3_value_double(value));
    case SQLITE_NULL:  // SQLite stores a NaN as NULL; only a float can be NaN.
      return std::numeric_limits<float>::quiet_NaN();
    case SQLITE_TEXT: {
      const unsigned char* chars = sqlite3_value_text(value);
      const std::string text(chars ? reinterpret_cast<const char*>(chars) : "",
                             static_cast<std::size_t>(sqlite3_value_bytes(value)));
      if (const auto number = numberIn(text)) {
        log.write(prefix(path) + "key " + inQuotes(key) + " holds the text " + shortQuote(text) +
                  "; read as " + describe(*number));
        return number;
      }
      log.write(prefix(path) + "key " + inQuotes(key) + " holds the text " + shortQuote(text) +
                ", not a number; read as absent");
      return std::nullopt;
    }
    default:
      log.write(prefix(path) + "key " + inQuotes(key) + " holds bytes; read as absent");
      return std::nullopt;
  }
}

// A key as SQLite returns it, NUL bytes and all.
std::string keyIn(sqlite3_stmt* statement, int column) {
  const auto* text = sqlite3_column_blob(statement, column);
  const int size = sqlite3_column_bytes(statement, column);
  return {text ? static_cast<const char*>(text) : "", static_cast<std::size_t>(size)};
}

// path as an SQLite URI ("file:" and the path, every byte but the plain ones percent-encoded).
std::string fileUri(const std::string& path, std::string_view query) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      uri += ch;
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xF];
    }
  }
  return uri + "?" + std::string(query);
}

// Every row of the store's table in a file SQLite can only read, as it stands (kinds kept), or
// why it cannot be read; damaged when the file is not this store.
struct ReadRows {
  struct Row {
    std::string key;
    sqlite3_value* value = nullptr;  // owned: sqlite3_value_dup
  };
  std::vector<Row> rows;
  bool damaged = false;
  std::string why;  // empty when the rows were read
  ReadRows() = default;
  ReadRows(ReadRows&& other) noexcept : rows(std::move(other.rows)), damaged(other.damaged), why(std::move(other.why)) {
    other.rows.clear();
  }
  ReadRows(const ReadRows&) = delete;
  ReadRows& operator=(const ReadRows&) = delete;
  ~ReadRows() {
    for (Row& row : rows) sqlite3_value_free(row.value);
  }
};

ReadRows readRowsOnly(const std::string& path, int busyTimeoutMs) {
  ReadRows result;
  auto readWith = [&](std::string_view query) -> int {
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(fileUri(path, query).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, &sqlite3_close_v2);
    auto failed = [&](int failure, const std::string& why, bool damaged) {
      result.why = oneLine(why);
      result.damaged = damaged;
      return failure;
    };
    if (code != SQLITE_OK) return failed(code, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code), false);
    sqlite3_busy_timeout(db.get(), busyTimeoutMs);
    const TextQuery check = queryText(db.get(), "PRAGMA quick_check");
    if (!check.ok()) return failed(check.code, check.error, isDamage(check.code));
    if (check.text != "ok") return failed(SQLITE_CORRUPT, "quick_check failed: " + check.text, true);
    const TableCheck table = checkTable(db.get());
    if (table.code != SQLITE_OK) return failed(table.code, table.error, isDamage(table.code));
    if (!table.mismatch.empty()) return failed(SQLITE_CORRUPT, table.mismatch, true);
    if (!table.present) return SQLITE_OK;
    std::string error;
    code = forEachRow(db.get(), "SELECT key, value FROM " + kTable + " ORDER BY key", error, [&](sqlite3_stmt* row) {
      result.rows.push_back({keyIn(row, 0), sqlite3_value_dup(sqlite3_column_value(row, 1))});
    });
    if (code != SQLITE_OK) {
      for (ReadRows::Row& row : result.rows) sqlite3_value_free(row.value);
      result.rows.clear();
      return failed(code, error, isDamage(code));
    }
    return SQLITE_OK;
  };
  const int code = readWith("mode=ro");
  // A WAL file in a folder that cannot be written has no shared-memory file to read it through;
  // with no -wal beside it, the file holds everything and is read as it stands.
  std::error_code ec;
  if ((code & 0xff) == SQLITE_READONLY && !result.damaged && !std::filesystem::exists(path + "-wal", ec)) {
    result.why.clear();
    readWith("immutable=1");
  }
  return result;
}

}  // namespace

struct SqliteStore::Attempt {
  std::unique_ptr<SqliteStore> store;
  OpenFailure failure;
};

void SqliteStore::Writes::then(Writes later) {
  if (later.clears) {
    *this = std::move(later);
    return;
  }
  for (auto& [key, value] : later.values) values.insert_or_assign(key, value);
}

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
  if (kept_.empty()) return;
  // The last chance: at exit a short wait for another process's lock holds up no frame.
  const std::size_t count = kept_.size();
  if (!writeKept(options_.busyTimeoutMs)) {
    log_.write(prefix(path_) + "closed with " + keysText(count) + " the file still refused; they are not saved");
  }
}

SqliteStore::Attempt SqliteStore::attempt(const std::string& path, Log& log,
                                          const SqliteStoreOptions& options) {
  Attempt result;
  auto fail = [&](int code, const std::string& why) {
    result.failure = {isDamage(code), (code & 0xff) == SQLITE_READONLY, oneLine(why)};
    return std::move(result);
  };

  switch (peekHeader(path)) {
    case Header::other:
      return fail(SQLITE_NOTADB, "file is not a database");
    case Header::notRegular:
      return fail(SQLITE_CANTOPEN, "not a regular file");
    default:
      break;
  }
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
  // A file of a newer format (its header's write version above 2), or one without write
  // permission, opens for reading only: every save would be refused.
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    return fail(SQLITE_READONLY, "SQLite can only read it (a newer file format, or no permission to write it)");
  }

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

  // Refused before SQLite sees it: opening a FIFO would wait for ever, and a device or a folder
  // is nobody's save.
  if (const std::string why = notARegularFile(path); !why.empty()) {
    result.problem = why;
    return inMemory(prefix(path) + "cannot be the store: " + why);
  }

  Attempt first = attempt(path, log, options);
  if (first.store) {
    result.store = std::move(first.store);
    return result;
  }
  if (first.failure.readOnly) return carry(path, log, options, first.failure.why);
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

SqliteOpenResult SqliteStore::carry(const std::string& path, Log& log, const SqliteStoreOptions& options,
                                    const std::string& why) {
  SqliteOpenResult result;
  result.problem = why;
  const ReadRows read = readRowsOnly(path, options.busyTimeoutMs);
  if (!read.why.empty()) {
    result.problem = why + "; " + read.why;
    if (read.damaged) {
      // Not this store after all: moved aside as any damaged file is.
      const std::string target = damagedName(path, options.now.value_or(std::chrono::system_clock::now()));
      if (const std::string error = moveAside(path, target); error.empty()) {
        Attempt fresh = attempt(path, log, options);
        if (fresh.store) {
          log.write(prefix(path) + "damaged (" + result.problem + "); moved it aside to " + inQuotes(target) +
                    " and started an empty store");
          result.store = std::move(fresh.store);
          result.outcome = SqliteOpenOutcome::movedAside;
          result.damagedPath = target;
          return result;
        }
      }
    }
    log.write(prefix(path) + "cannot open (" + result.problem + "); progress is kept in memory for this run only");
    result.store = std::make_unique<MemoryStore>();
    result.outcome = SqliteOpenOutcome::inMemory;
    return result;
  }
  const std::string keys = keysText(read.rows.size());

  const std::string target = damagedName(path, options.now.value_or(std::chrono::system_clock::now()));
  std::string failure = moveAside(path, target);
  if (!failure.empty()) {
    failure = "its folder cannot be written (" + failure + ")";
  } else {
    Attempt fresh = attempt(path, log, options);
    if (fresh.store) {
      SqliteStore& store = *fresh.store;
      // The rows exactly as they stood, kinds and all, in one transaction.
      sqlite3_stmt* raw = nullptr;
      const std::string insert = "INSERT OR REPLACE INTO " + kTable + " (key, value) VALUES (?1, ?2)";
      int code = sqlite3_prepare_v2(store.db_.get(), insert.c_str(), -1, &raw, nullptr);
      Statement statement(raw);
      bool written = code == SQLITE_OK && store.run(store.statements_.begin.get(), "start carrying the record");
      for (std::size_t i = 0; written && i < read.rows.size(); ++i) {
        bindKey(raw, read.rows[i].key);
        sqlite3_bind_value(raw, 2, read.rows[i].value);
        code = sqlite3_step(raw);
        sqlite3_reset(raw);
        written = code == SQLITE_DONE;
      }
      if (written) written = store.run(store.statements_.commit.get(), "commit the carried record");
      if (written) {
        log.write(prefix(path) + why + "; moved it aside to " + inQuotes(target) + " and carried its " + keys +
                  " into a fresh store");
        result.store = std::move(fresh.store);
        result.outcome = SqliteOpenOutcome::movedAside;
        result.damagedPath = target;
        result.carriedKeys = read.rows.size();
        return result;
      }
      failure = "cannot write the fresh store: " + std::string(sqlite3_errmsg(store.db_.get()));
      statement.reset();
      fresh.store.reset();
    } else {
      failure = "cannot make a fresh store: " + fresh.failure.why;
    }
    // The file goes back where it was, so that the next run reads its record again.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    for (const char* suffix : kSideFileSuffixes) std::filesystem::remove(path + suffix, ec);
    if (const std::string error = moveAside(target, path); !error.empty()) failure += "; and " + error;
  }
  // The record is read all the same, so that this run goes on from it.
  auto memory = std::make_unique<MemoryStore>();
  for (const ReadRows::Row& row : read.rows) {
    const std::optional<StoredValue> value = valueOf(row.value, row.key, path, log);
    if (!value) continue;
    if (const int* i = std::get_if<int>(&*value)) {
      memory->setInt(row.key, *i);
    } else {
      memory->setFloat(row.key, std::get<float>(*value));
    }
  }
  log.write(prefix(path) + why + "; read its " + keys + ", but " + failure +
            ", so this run's progress will not be kept");
  result.store = std::move(memory);
  result.outcome = SqliteOpenOutcome::inMemory;
  result.carriedKeys = read.rows.size();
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
  // What the open batch and the kept writes say first: they are newer than the file.
  for (const Writes* writes : {depth_ > 0 ? &batch_ : nullptr, &kept_}) {
    if (!writes) continue;
    if (auto at = writes->values.find(key); at != writes->values.end()) return at->second;
    if (writes->clears) return std::nullopt;
  }
  return readFile(key);
}

std::optional<StoredValue> SqliteStore::readFile(std::string_view key) const {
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
  return valueOf(sqlite3_column_value(statement, 0), key, path_, log_);
}

std::vector<std::string> SqliteStore::keys() const {
  const bool batchClears = depth_ > 0 && batch_.clears;
  std::set<std::string> out;
  if (!batchClears && !kept_.clears) {
    std::string error;
    const int code = forEachRow(db_.get(), "SELECT key FROM " + kTable + " ORDER BY key", error,
                                [&](sqlite3_stmt* row) { out.insert(keyIn(row, 0)); });
    if (code != SQLITE_OK) log_.write(prefix(path_) + "could not list the keys: " + error);
  }
  if (!batchClears)
    for (const auto& [key, value] : kept_.values) out.insert(key);
  if (depth_ > 0)
    for (const auto& [key, value] : batch_.values) out.insert(key);
  return {out.begin(), out.end()};
}

std::optional<std::string> SqliteStore::setAside() {
  if (depth_ > 0) {
    log_.write(prefix(path_) + "cannot set the store aside while a batch is open");
    return std::nullopt;
  }
  if (!writeKept(options_.busyTimeoutMs)) {
    log_.write(prefix(path_) + "cannot set the store aside while it keeps writes the file refused");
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

void SqliteStore::setInt(std::string_view key, int value) {
  Writes writes;
  writes.values.emplace(key, value);
  if (depth_ > 0) return batch_.then(std::move(writes));
  save(std::move(writes));
}

void SqliteStore::setFloat(std::string_view key, float value) {
  Writes writes;
  writes.values.emplace(key, value);
  if (depth_ > 0) return batch_.then(std::move(writes));
  save(std::move(writes));
}

void SqliteStore::deleteAll() {
  Writes writes;
  writes.clears = true;
  if (depth_ > 0) return batch_.then(std::move(writes));
  save(std::move(writes));
}

void SqliteStore::beginBatch() {
  if (depth_++ == 0) batch_ = Writes();
}

void SqliteStore::commitBatch() {
  if (depth_ == 0 || --depth_ > 0) return;
  save(std::exchange(batch_, Writes()));
}

void SqliteStore::rollbackBatch() {
  depth_ = 0;
  batch_ = Writes();
}

void SqliteStore::flushPending() {
  if (kept_.empty() || depth_ > 0 || std::chrono::steady_clock::now() < nextTry_) return;
  writeKept(options_.saveBusyTimeoutMs);
}

std::size_t SqliteStore::keptKeys() const { return kept_.size(); }

void SqliteStore::save(Writes writes) {
  kept_.then(std::move(writes));
  writeKept(options_.saveBusyTimeoutMs);
}

bool SqliteStore::writeKept(int timeoutMs) {
  if (kept_.empty()) return true;
  sqlite3* db = db_.get();
  sqlite3_busy_timeout(db, timeoutMs);
  // One transaction for all that is kept: the file holds the previous save or all of this one.
  auto step = [&](sqlite3_stmt* statement) {
    StatementUse use(statement);
    const int code = sqlite3_step(statement);
    return code == SQLITE_DONE || code == SQLITE_ROW;
  };
  bool written = step(statements_.begin.get());
  if (written && kept_.clears) written = step(statements_.deleteAll.get());
  for (auto at = kept_.values.begin(); written && at != kept_.values.end(); ++at) {
    sqlite3_stmt* statement = statements_.write.get();
    StatementUse use(statement);
    bindKey(statement, at->first);
    if (const int* i = std::get_if<int>(&at->second)) {
      sqlite3_bind_int(statement, 2, *i);
    } else {
      sqlite3_bind_double(statement, 2, static_cast<double>(std::get<float>(at->second)));
    }
    written = sqlite3_step(statement) == SQLITE_DONE;
  }
  if (written) written = step(statements_.commit.get());
  const std::string why = written ? "" : sqlite3_errmsg(db);
  if (!written && !sqlite3_get_autocommit(db)) step(statements_.rollback.get());
  sqlite3_busy_timeout(db, options_.busyTimeoutMs);

  const std::string count = (kept_.clears ? "a clear and " : "") + keysText(kept_.size());
  if (written) {
    if (refusing_) log_.write(prefix(path_) + "wrote the " + count + " kept since the file refused them");
    kept_ = Writes();
    refusing_ = false;
    return true;
  }
  if (!refusing_) {
    log_.write(prefix(path_) + "could not save " + count + " (" + why +
               "); they are kept and written at the next chance");
  }
  refusing_ = true;
  nextTry_ = std::chrono::steady_clock::now() + options_.retryInterval;
  return false;
}

}  // namespace escape
