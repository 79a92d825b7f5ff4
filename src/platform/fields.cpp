/*
 * Reads typed values from one JSON object and rejects keys that nobody asked for. Every getter
 * goes through take(), which notes a present key in read_; the getter then checks the kind and
 * converts the value or throws. Call finish() after the last getter, because it compares the
 * object's keys with read_. The JSON is held by reference and must outlive this reader.
 */
#include "fields.h"

#include <algorithm>

#include "fault.h"

namespace escape {

Fields::Fields(const nlohmann::json& object, std::string where) : object_(object), where_(std::move(where)) {
  if (!object_.is_object()) throw ContentError(where_ + ": expected an object");
}

void Fields::fail(std::string_view key, std::string_view what) const {
  throw ContentError(where_ + ": field '" + std::string(key) + "': " + std::string(what));
}

// Testing a key does not mark it as read, so a key that is only tested still fails in finish().
bool Fields::has(std::string_view key) const { return object_.contains(key); }

const nlohmann::json* Fields::take(std::string_view key) {
  auto it = object_.find(key);
  // Only an absent key gives nullptr. A key holding JSON null gives a real pointer, so the typed
  // getters report a wrong kind instead of using the fallback.
  if (it == object_.end()) return nullptr;
  read_.emplace_back(key);
  return &*it;
}

const nlohmann::json* Fields::raw(std::string_view key) { return take(key); }

float Fields::getFloat(std::string_view key, float fallback) {
  const auto* v = take(key);
  if (!v) return fallback;
  if (!v->is_number()) fail(key, "expected a number");
  return v->get<float>();
}

int Fields::getInt(std::string_view key, int fallback) {
  const auto* v = take(key);
  if (!v) return fallback;
  // Stricter than getFloat, which takes any number: 2 passes here, but 2.0 is refused.
  if (!v->is_number_integer()) fail(key, "expected an integer");
  return v->get<int>();
}

bool Fields::getBool(std::string_view key, bool fallback) {
  const auto* v = take(key);
  if (!v) return fallback;
  if (!v->is_boolean()) fail(key, "expected true or false");
  return v->get<bool>();
}

std::string Fields::getString(std::string_view key, std::string fallback) {
  const auto* v = take(key);
  if (!v) return fallback;
  if (!v->is_string()) fail(key, "expected a string");
  return v->get<std::string>();
}

std::vector<float> Fields::numbers(std::string_view key, const nlohmann::json& v, size_t min, size_t max) const {
  // Limits 2 and 2 give the text "an array of 2 numbers"; 3 and 4 give "an array of 3 to 4
  // numbers".
  if (!v.is_array() || v.size() < min || v.size() > max)
    fail(key, "expected an array of " + std::to_string(min) + (min == max ? "" : " to " + std::to_string(max)) +
                  " numbers");
  std::vector<float> out;
  for (const auto& e : v) {
    if (!e.is_number()) fail(key, "expected an array of numbers");
    out.push_back(e.get<float>());
  }
  return out;
}

Vec2 Fields::getVec2(std::string_view key, Vec2 fallback) {
  const auto* v = take(key);
  if (!v) return fallback;
  auto n = numbers(key, *v, 2, 2);
  return {n[0], n[1]};
}

Vec3 Fields::getVec3(std::string_view key, Vec3 fallback) {
  const auto* v = take(key);
  if (!v) return fallback;
  auto n = numbers(key, *v, 2, 3);
  // Two numbers keep the fallback's z: [5, 6] with a fallback z of 2 gives (5, 6, 2).
  return {n[0], n[1], n.size() > 2 ? n[2] : fallback.z};
}

Color Fields::getColor(std::string_view key, Color fallback) {
  const auto* v = take(key);
  if (!v) return fallback;
  auto n = numbers(key, *v, 3, 4);
  // A missing alpha becomes 1, not the fallback's alpha, so [1, 0, 0] is opaque even when the
  // fallback is not.
  return {n[0], n[1], n[2], n.size() > 3 ? n[3] : 1.0f};
}

std::vector<float> Fields::getNumbers(std::string_view key, size_t min, size_t max) {
  const auto* v = take(key);
  if (!v) return {};
  return numbers(key, *v, min, max);
}

std::vector<std::string> Fields::getStrings(std::string_view key) {
  const auto* v = take(key);
  std::vector<std::string> out;
  if (!v) return out;
  if (!v->is_array()) fail(key, "expected an array of strings");
  for (const auto& e : *v) {
    if (!e.is_string()) fail(key, "expected an array of strings");
    out.push_back(e.get<std::string>());
  }
  return out;
}

void Fields::finish() const {
  for (auto it = object_.begin(); it != object_.end(); ++it) {
    // "type" is exempt, so a caller need not read it through this object.
    if (it.key() == "type") continue;
    if (std::find(read_.begin(), read_.end(), it.key()) == read_.end())
      throw ContentError(where_ + ": field '" + it.key() + "': unknown field");
  }
}

}  // namespace escape
