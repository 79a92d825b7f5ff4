/*
 * Loads the record into memory once, then writes the whole committed set back after each change
 * made outside a batch. Inside a batch, depth_ holds saves back until the outermost commit, so
 * many changes cost one write, and a rollback writes nothing. Batch calls must reach depth_ and
 * values_ together.
 */
#include "web/record_store.h"

#include "web/progress_record.h"

namespace escape {

namespace {
MemoryStore::Values loadValues(RecordSlot& slot, Log& log) {
  std::string error;
  std::optional<std::string> text = slot.load(error);
  if (!error.empty()) {
    log.write("progress: cannot read " + slot.name() + ": " + error + "; starting with no progress");
    return {};
  }
  if (!text) return {};
  auto values = decodeProgress(*text, error);
  if (values) return std::move(*values);
  // The damaged text is kept aside before the store starts empty, because the next save replaces
  // the slot's record.
  std::string aside = slot.keepAside(*text);
  log.write("progress: the record in " + slot.name() + " is damaged (" + error + "); " +
            (aside.empty() ? std::string("it could not be kept aside") : "kept it as '" + aside + "'") +
            " and starting with no progress");
  return {};
}
}  // namespace

RecordStore::RecordStore(RecordSlot& slot, Log& log) : slot_(slot), log_(log), values_(loadValues(slot, log)) {}

void RecordStore::save() {
  std::string error = slot_.save(encodeProgress(values_.committed()));
  if (!error.empty()) log_.write("progress: cannot save to " + slot_.name() + ": " + error);
}

void RecordStore::written() {
  if (depth_ == 0) save();
}

void RecordStore::setInt(std::string_view key, int value) {
  values_.setInt(key, value);
  written();
}

void RecordStore::setFloat(std::string_view key, float value) {
  values_.setFloat(key, value);
  written();
}

void RecordStore::deleteAll() {
  values_.deleteAll();
  written();
}

std::optional<std::string> RecordStore::setAside() {
  if (depth_ > 0) return std::nullopt;
  const std::string aside = slot_.keepAside(encodeProgress(values_.committed()));
  if (aside.empty()) {
    log_.write("progress: the record in " + slot_.name() + " could not be kept aside; it stays as it was");
    return std::nullopt;
  }
  values_.deleteAll();
  save();
  log_.write("progress: kept the record in " + slot_.name() + " as '" + aside + "' and emptied it");
  return aside;
}

void RecordStore::beginBatch() {
  ++depth_;
  values_.beginBatch();
}

void RecordStore::commitBatch() {
  // An unmatched commit is ignored; otherwise depth_ would fall below zero and written() would
  // stop saving.
  if (depth_ == 0) return;
  values_.commitBatch();
  if (--depth_ == 0) save();
}

void RecordStore::rollbackBatch() {
  // Drops every nesting level at once: after two begins, one rollback makes depth_ 0, and a later
  // commit does nothing.
  depth_ = 0;
  values_.rollbackBatch();
}

}  // namespace escape
