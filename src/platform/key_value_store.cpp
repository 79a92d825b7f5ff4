/*
 * Builds the log text of a stored value, adds typed reads on top of a backend's read(), and ties a
 * batch to a scope. The getters keep no state, so they see an open batch just as read() does. A
 * StoreBatch ends its batch once, through commit(), rollback() or the destructor, whichever comes
 * first.
 */
#include "platform/key_value_store.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <exception>

namespace escape {

std::string describe(const StoredValue& value) {
  if (const int* i = std::get_if<int>(&value)) return "the int " + std::to_string(*i);
  const float f = std::get<float>(value);
  // NaN never equals itself, so the read-back test below would reject every text.
  if (std::isnan(f)) return "the float nan";
  if (std::isinf(f)) return f > 0 ? "the float inf" : "the float -inf";
  // The shortest text that reads back as f, plain or with an exponent (what float to_chars
  // gives; the browser's library has none).
  std::string best;
  char text[64];
  // Nine significant digits always bring a float back, so %g finds a text; %f can be shorter, as
  // 2147483648 is than 2.1474836e+09.
  for (const char* format : {"%.*g", "%.*f"})
    for (int digits = 0; digits <= 9; ++digits) {
      std::snprintf(text, sizeof text, format, digits, static_cast<double>(f));
      if (std::strtof(text, nullptr) == f && (best.empty() || std::strlen(text) < best.size())) best = text;
    }
  return "the float " + best;
}

int KeyValueStore::getInt(std::string_view key, int fallback) const {
  const auto value = read(key);
  if (value) {
    if (const int* i = std::get_if<int>(&*value)) return *i;
  }
  return fallback;
}

float KeyValueStore::getFloat(std::string_view key, float fallback) const {
  const auto value = read(key);
  if (value) {
    if (const float* f = std::get_if<float>(&*value)) return *f;
  }
  return fallback;
}

bool KeyValueStore::has(std::string_view key) const { return read(key).has_value(); }

StoreBatch::StoreBatch(KeyValueStore& store)
    : store_(store), exceptionsAtStart_(std::uncaught_exceptions()) {
  store_.beginBatch();
}

StoreBatch::~StoreBatch() {
  if (!open_) return;
  // Compared with the count at the start, so a guard made while another exception already unwinds
  // still commits.
  if (std::uncaught_exceptions() > exceptionsAtStart_) {
    store_.rollbackBatch();
  } else {
    store_.commitBatch();
  }
}

void StoreBatch::commit() {
  if (!open_) return;
  // Cleared first, so the destructor cannot end a second nesting level.
  open_ = false;
  store_.commitBatch();
}

void StoreBatch::rollback() {
  if (!open_) return;
  open_ = false;
  store_.rollbackBatch();
}

}  // namespace escape
