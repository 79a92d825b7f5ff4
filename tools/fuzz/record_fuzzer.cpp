// libFuzzer target for the progress record as a damaged store file holds it: the input is the
// store's rows, each line "KEY<TAB><kind><payload>" (kind i: an integer, f: a real number, t:
// text, b: bytes, anything else or no tab: NULL), written as they stand into the store's table of
// an SQLite file. The game then opens that file and starts on it (the store's reading, the hub's
// loading and its first save) and must end with a record the game itself could have written:
// the first stage open, every field at a value the game writes into it; and a second start on
// the saved file must continue that same record, mending nothing. Any other end is a crash.
// Built by ./run.sh fuzz with clang.
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "flow/main_process_code.h"
#include "flow/record_fields.h"
#include "native/sqlite_store.h"
#include "platform/game_object.h"
#include "platform/journal.h"
#include "platform/world.h"

namespace {

using namespace escape;

[[noreturn]] void broken(const std::string& why) {
  std::fprintf(stderr, "record fuzzer: %s\n", why.c_str());
  std::abort();
}

// A folder of this process's own, on a memory file system where there is one; removed when the
// fuzzer exits.
struct WorkFolder {
  WorkFolder() {
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    path = (base / "escape-record-fuzz-XXXXXX").string();
    if (!::mkdtemp(path.data())) broken("cannot make a folder from " + path);
  }
  ~WorkFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

const std::string& workFolder() {
  static const WorkFolder folder;
  return folder.path;
}

// Writes the rows the input spells into a fresh store file at path.
void writeRows(const std::string& path, std::string_view input) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) broken("cannot make " + path);
  sqlite3_exec(db,
               "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT, WITHOUT ROWID; BEGIN",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv VALUES (?1, ?2)", -1, &insert, nullptr);
  while (!input.empty()) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(std::min(end + 1, input.size()));
    const std::size_t tab = line.find('\t');
    const std::string_view key = line.substr(0, tab);
    sqlite3_bind_text(insert, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const std::string_view value = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    const std::string_view payload = value.empty() ? value : value.substr(1);
    const char kind = value.empty() ? 'n' : value.front();
    if (kind == 'i') {
      long long number = 0;
      std::from_chars(payload.data(), payload.data() + payload.size(), number);
      sqlite3_bind_int64(insert, 2, number);
    } else if (kind == 'f') {
      const std::string text(payload);
      sqlite3_bind_double(insert, 2, std::strtod(text.c_str(), nullptr));
    } else if (kind == 't') {
      sqlite3_bind_text(insert, 2, payload.data(), static_cast<int>(payload.size()), SQLITE_STATIC);
    } else if (kind == 'b') {
      sqlite3_bind_blob(insert, 2, payload.data(), static_cast<int>(payload.size()), SQLITE_STATIC);
    } else {
      sqlite3_bind_null(insert, 2);
    }
    sqlite3_step(insert);  // a key that is not valid text is refused by the table: the file never holds it
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// One start of the game's hub on the store at path: the record as it loaded.
struct Start {
  MainProcessCode::Statics record;
  std::vector<std::string> lines;
};

Start startOn(const std::string& path) {
  Log storeLog;
  SqliteOpenResult opened = SqliteStore::open(path, storeLog);
  Journal journal;
  Services services;
  services.journal = &journal;
  services.store = opened.store.get();
  World world(WorldConfig{}, services);  // not strict: messages to absent ads are only logged
  GameObject& system = world.createObject("System");
  world.createObject("MainProcessCode", &system).add<MainProcessCode>();  // loads, then saves
  return {MainProcessCode::statics(world), world.log().lines()};
}

void checkRecord(const MainProcessCode::Statics& s) {
  auto flag = [](std::int32_t v) { return v == 0 || v == 1; };
  if (s.data_open[0] != 1) broken("the first stage is closed");
  if (s.data_volume != 0.0f && s.data_volume != 1.0f) broken("data_volume " + std::to_string(s.data_volume));
  if (!flag(s.data_is_review) || !flag(s.data_send_cpe)) broken("a flag outside 0 and 1");
  if (s.data_hint_look_count < 0 || s.data_hint_look_count > record::kHintLookCountMax)
    broken("data_hint_look_count " + std::to_string(s.data_hint_look_count));
  for (std::size_t i = 0; i < s.data_open.size(); ++i) {
    if (!flag(s.data_open[i]) || !flag(s.data_clear[i])) broken("stage flag " + std::to_string(i));
    if (s.data_hint_count[i] < 0 || s.data_hint_count[i] > 2) broken("hint index " + std::to_string(i));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = workFolder() + "/progress.sqlite";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(workFolder(), ec)) std::filesystem::remove_all(entry.path(), ec);
  writeRows(path, std::string_view(reinterpret_cast<const char*>(data), size));

  const Start first = startOn(path);
  checkRecord(first.record);
  const Start second = startOn(path);
  if (second.lines.empty() || second.lines.front() != "=== CONTINUE DATA ===") broken("the saved record does not continue");
  for (const std::string& line : second.lines)
    if (line.rfind("progress: ", 0) == 0) broken("the saved record is mended again: " + line);
  const auto& a = first.record;
  const auto& b = second.record;
  if (a.data_volume != b.data_volume || a.data_is_review != b.data_is_review ||
      a.data_hint_look_count != b.data_hint_look_count || a.data_send_cpe != b.data_send_cpe ||
      a.data_open != b.data_open || a.data_clear != b.data_clear || a.data_hint_count != b.data_hint_count)
    broken("the second start reads another record than the first saved");
  return 0;
}
