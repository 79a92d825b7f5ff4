#pragma once
// A record slot in the page's localStorage: one key holds the whole record (record_store.h).
#include <string>

#include "web/record_store.h"

namespace escape {

class LocalStorageSlot : public RecordSlot {
 public:
  // key: the localStorage key of the record ("escape.progress").
  explicit LocalStorageSlot(std::string key) : key_(std::move(key)) {}
  std::optional<std::string> load(std::string& error) override;
  std::string save(const std::string& text) override;
  // Under the first free name of "<key>.damaged", "<key>.damaged-2", "<key>.damaged-3"...
  std::string keepAside(const std::string& text) override;
  std::string name() const override { return "localStorage '" + key_ + "'"; }

 private:
  std::string key_;
};

}  // namespace escape
