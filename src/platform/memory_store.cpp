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

void MemoryStore::beginBatch() {
  if (depth_++ == 0) batch_ = committed_;
}

void MemoryStore::commitBatch() {
  if (depth_ == 0 || --depth_ > 0) return;
  committed_ = std::move(*batch_);
  batch_.reset();
}

void MemoryStore::rollbackBatch() {
  depth_ = 0;
  batch_.reset();
}

}  // namespace escape
