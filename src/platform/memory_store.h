#pragma once
// A key-value store held in memory, for tests and tools, and the fallback when no file can be
// used. Its "permanent storage" is committed(): batches reach it together or not at all, exactly
// as they reach a file.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/key_value_store.h"

namespace escape {

class MemoryStore final : public KeyValueStore {
 public:
  // Keys to values, ordered by key.
  using Values = std::map<std::string, StoredValue, std::less<>>;

  // Starts with initial as its committed contents (a save made earlier, say).
  explicit MemoryStore(Values initial = {});

  std::optional<StoredValue> read(std::string_view key) const override;
  void setInt(std::string_view key, int value) override;
  void setFloat(std::string_view key, float value) override;
  void deleteAll() override;
  std::vector<std::string> keys() const override;
  // Keeps the committed values in setAsideRecords() and names them "memory record N" (N from 1).
  std::optional<std::string> setAside() override;
  void beginBatch() override;
  void commitBatch() override;
  void rollbackBatch() override;

  // What permanent storage would hold now: writes outside a batch and committed batches, never
  // the writes of an open batch. Valid until the next call on the store.
  const Values& committed() const { return committed_; }
  // What setAside kept, oldest first.
  const std::vector<Values>& setAsideRecords() const { return setAside_; }

 private:
  // Where writes go now: the open batch's working copy, else the committed values.
  Values& current() { return batch_ ? *batch_ : committed_; }
  const Values& current() const { return batch_ ? *batch_ : committed_; }
  void write(std::string_view key, StoredValue value);

  Values committed_;
  std::optional<Values> batch_;  // working copy while a batch is open
  int depth_ = 0;                // nesting level of the open batch, 0 when none
  std::vector<Values> setAside_;
};

}  // namespace escape
