#pragma once
// The progress store kept as one record (progress_record.h) in a slot of permanent storage:
// localStorage in the browser. Every save writes the whole record under one name, so a tab
// closed in the middle of a save leaves the previous record whole. Reads are served from
// memory; the record is read once, when the store is made.
#include <memory>
#include <optional>
#include <string>

#include "platform/key_value_store.h"
#include "platform/log.h"
#include "platform/memory_store.h"

namespace escape {

// One text record under one name in permanent storage.
class RecordSlot {
 public:
  virtual ~RecordSlot() = default;
  // The record, or nullopt when there is none; error is set when storage cannot be read.
  virtual std::optional<std::string> load(std::string& error) = 0;
  // Replaces the record with text in one step. An error text (storage full, disabled), or empty.
  virtual std::string save(const std::string& text) = 0;
  // Keeps a record that cannot be read under a second name, for a person to look at later, and
  // returns that name (empty when it could not be kept). A record kept earlier stays.
  virtual std::string keepAside(const std::string& text) = 0;
  // The slot as messages name it: "localStorage 'escape.progress'".
  virtual std::string name() const = 0;
};

class RecordStore final : public KeyValueStore {
 public:
  // Reads slot's record. A damaged record is kept aside and the store starts empty; storage
  // that cannot be read leaves an empty store. Each is one line in log. slot and log must
  // outlive the store.
  RecordStore(RecordSlot& slot, Log& log);

  std::optional<StoredValue> read(std::string_view key) const override { return values_.read(key); }
  void setInt(std::string_view key, int value) override;
  void setFloat(std::string_view key, float value) override;
  void deleteAll() override;
  std::vector<std::string> keys() const override { return values_.keys(); }
  // Keeps the saved record under the slot's second name (RecordSlot::keepAside), then saves an
  // empty record; one line in the log.
  std::optional<std::string> setAside() override;
  void beginBatch() override;
  void commitBatch() override;
  void rollbackBatch() override;

 private:
  // Writes the committed values to the slot; a failure is logged and kept for the next save.
  void save();
  // After a write: saves at once outside a batch.
  void written();

  RecordSlot& slot_;
  Log& log_;
  MemoryStore values_;
  int depth_ = 0;  // nesting level of the open batch
};

}  // namespace escape
