/*
 * Converts the store's values to one JSON text and back, tagging each value with its kind, because
 * a bare JSON number does not say reliably whether it was an int or a float. The two directions
 * share the format name and the spellings of non-finite floats, so a change to one needs the same
 * change in the other. Decoding is all or nothing: one bad entry refuses the whole record, and the
 * caller gets an error text instead of partial values.
 */
#include "web/progress_record.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace escape {

namespace {
using nlohmann::json;

// JSON has no NaN or infinity: dump would write them as null, which floatOf refuses, so they
// travel as strings.
json floatJson(float v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  return static_cast<double>(v);  // a float's double prints back to the same float
}

std::optional<float> floatOf(const json& j) {
  if (j.is_number()) {
    const double d = j.get<double>();
    // Written as a negated comparison so that NaN is refused too; a number such as 1e39 lies
    // outside float's range.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(d);
  }
  if (!j.is_string()) return std::nullopt;
  const auto& s = j.get_ref<const std::string&>();
  if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
  if (s == "inf") return std::numeric_limits<float>::infinity();
  if (s == "-inf") return -std::numeric_limits<float>::infinity();
  return std::nullopt;
}
}  // namespace

std::string encodeProgress(const MemoryStore::Values& values) {
  json v = json::object();
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value)) v[key] = {{"int", *i}};
    else v[key] = {{"float", floatJson(std::get<float>(value))}};
  }
  json record = {{"format", kProgressFormat}, {"values", std::move(v)}};
  // Keys that are not valid UTF-8 are written with replacement characters rather than failing.
  return record.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<MemoryStore::Values> decodeProgress(std::string_view text, std::string& error) {
  json record = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (record.is_discarded()) {
    error = "not JSON";
    return std::nullopt;
  }
  auto format = record.is_object() ? record.find("format") : record.end();
  if (!record.is_object() || format == record.end() || !format->is_string() || *format != kProgressFormat) {
    error = "not a record of format " + std::string(kProgressFormat);
    return std::nullopt;
  }
  auto values = record.find("values");
  if (values == record.end() || !values->is_object()) {
    error = "field 'values' is not an object";
    return std::nullopt;
  }
  MemoryStore::Values out;
  for (const auto& [key, value] : values->items()) {
    if (value.is_object() && value.size() == 1 && value.contains("int") && value["int"].is_number_integer()) {
      const auto& n = value["int"];
      // The parser keeps non-negative integers as unsigned, so each is compared in its own type.
      // 3000000000 exceeds 2147483647 and is refused; 18446744073709551615 read as signed would
      // become -1 and pass.
      const bool fits = n.is_number_unsigned() ? n.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                                               : n.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                                     n.get<std::int64_t>() <= std::numeric_limits<int>::max();
      if (fits) {
        out.emplace(key, static_cast<int>(n.get<std::int64_t>()));
        continue;
      }
    } else if (value.is_object() && value.size() == 1 && value.contains("float")) {
      if (auto f = floatOf(value["float"])) {
        out.emplace(key, *f);
        continue;
      }
    }
    error = "key '" + key + "': expected {\"int\": N} or {\"float\": X}";
    return std::nullopt;
  }
  return out;
}

}  // namespace escape
