#pragma once
// The player's saved progress: string keys to int or float values, like a phone's preferences
// store. One implementation per backend (a SQLite file natively, localStorage in the browser) and
// MemoryStore for tests and tools. Stores are used from the game thread only.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace escape {

// A stored value keeps its kind: an int stays an int, a float a float (NaN and infinities too).
using StoredValue = std::variant<int, float>;

// A value as log lines name it: "the int 7", "the float 1.5", "the float nan".
std::string describe(const StoredValue& value);

// String keys to int or float values. Failures of permanent storage (disk full, I/O errors) are
// written to the store's log, never thrown: a failed save must not end the game, nor hold up its
// frame.
class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  // The value under key with its kind, or nullopt when the key holds nothing. Reads see the
  // writes of an open batch.
  virtual std::optional<StoredValue> read(std::string_view key) const = 0;
  // The int under key, else fallback (also when the key holds a float).
  int getInt(std::string_view key, int fallback = 0) const;
  // The float under key, else fallback (also when the key holds an int).
  float getFloat(std::string_view key, float fallback = 0) const;
  // True when key holds a value of either kind.
  bool has(std::string_view key) const;

  // Stores value under key as an int, replacing a value of either kind.
  virtual void setInt(std::string_view key, int value) = 0;
  // Stores value under key as a float, replacing a value of either kind.
  virtual void setFloat(std::string_view key, float value) = 0;
  // Removes every key.
  virtual void deleteAll() = 0;

  // Every key that holds something, in byte order: also keys whose value read() gives as nothing
  // (text or bytes another writer left), so that a caller can tell an empty store from one it
  // cannot read. Reads see the writes of an open batch.
  virtual std::vector<std::string> keys() const = 0;
  // Keeps what the store holds now where a person can find it later (a copy beside the file, a
  // second record) and then empties the store, so that a new record can start without losing
  // the old one. Returns where it was kept; nullopt when it could not be kept (a store that has
  // a log says why there), and then nothing is removed. Outside a batch only: inside one it
  // keeps and removes nothing.
  virtual std::optional<std::string> setAside() = 0;

  // Writes between beginBatch and commitBatch reach permanent storage together or not at all:
  // a process killed in the middle leaves the previous batch. Writes outside a batch are each
  // their own. Batches nest: only the outermost commitBatch saves. Closing the store with a batch
  // open drops the batch.
  virtual void beginBatch() = 0;
  // Ends one level of the open batch; the outermost level saves it. Does nothing outside a batch.
  virtual void commitBatch() = 0;
  // Drops every write since the outermost beginBatch, at every nesting level, and closes the
  // batch: later commitBatch/rollbackBatch calls do nothing until the next beginBatch.
  virtual void rollbackBatch() = 0;

  // Called by the world once a frame. A store that keeps writes permanent storage refused for
  // now (another process held the file) tries them again here, now and then, without waiting;
  // cheap when there are none. Stores that never refuse a write do nothing.
  virtual void flushPending() {}
};

// A batch over one scope. It commits when the scope ends normally and rolls back when the scope
// is left by an exception, so a save cut short by an error leaves the previous save whole rather
// than half of the new one. The store must outlive the guard.
class StoreBatch {
 public:
  // Opens a batch on store.
  explicit StoreBatch(KeyValueStore& store);
  // Commits, or rolls back while an exception thrown inside the guard's scope unwinds it.
  ~StoreBatch();
  StoreBatch(const StoreBatch&) = delete;
  StoreBatch& operator=(const StoreBatch&) = delete;

  // Commits now; the destructor then does nothing.
  void commit();
  // Drops the batch now; the destructor then does nothing.
  void rollback();

 private:
  KeyValueStore& store_;
  int exceptionsAtStart_;
  bool open_ = true;
};

}  // namespace escape
