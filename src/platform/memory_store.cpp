/*
 * Holds the committed values and, while a batch is open, a full working copy of them. Reads and
 * writes go through current(), which picks the copy if there is one, so batch writes stay out of
 * committed_ until the outermost commitBatch.
 */
#include "platform/memory_store.h"

#include <utility>

namespace escape {

MemoryStore::MemoryStore(Values initial) : committed_(std::move(initial)) {}

std::optional<StoredValue> MemoryStore::read(std::string_view key) const {
  const Values& values = current();
  const auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

void MemoryStore::write(std::string_view key, StoredValue value) {
  Values& values = current();
  const auto it = values.find(key);
  if (it == values.end()) {
    values.emplace(std::string(key), value);
  } else {
    it->second = value;
  }
}

void MemoryStore::setInt(std::string_view key, int value) { write(key, value); }

void MemoryStore::setFloat(std::string_view key, float value) { write(key, value); }

void MemoryStore::deleteAll() { current().clear(); }

std::vector<std::string> MemoryStore::keys() const {
  std::vector<std::string> out;
  for (const auto& entry : current()) out.push_back(entry.first);
  return out;
}

std::optional<std::string> MemoryStore::setAside() {
  if (depth_ > 0) return std::nullopt;
  setAside_.push_back(std::move(committed_));
  // A moved-from map has unspecified contents, so it is emptied explicitly.
  committed_.clear();
  return "memory record " + std::to_string(setAside_.size());
}

void MemoryStore::beginBatch() {
  // Only the outermost level copies; a nested copy would discard the batch's earlier writes.
  if (depth_++ == 0) batch_ = committed_;
}

void MemoryStore::commitBatch() {
  // After two begins, the first commit lowers the depth to 1 and returns; the second reaches 0 and
  // publishes the copy.
  if (depth_ == 0 || --depth_ > 0) return;
  committed_ = std::move(*batch_);
  batch_.reset();
}

void MemoryStore::rollbackBatch() {
  depth_ = 0;
  batch_.reset();
}

}  // namespace escape
