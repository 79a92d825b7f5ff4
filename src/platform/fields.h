#pragma once
// Reads a component's fields from its JSON object. Every unset field keeps the default the
// caller passes, so a component made from data gets its defaults from one place; a field of the
// wrong kind, or a key nobody reads, is a ContentError naming the file, the tree path and the key.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "math.h"

namespace escape {

class Fields {
 public:
  // where: "assets/Prefabs/x.json: root/anim/base: Sprite", used as the prefix of every error.
  Fields(const nlohmann::json& object, std::string where);

  bool has(std::string_view key) const;
  float getFloat(std::string_view key, float fallback);
  int getInt(std::string_view key, int fallback);
  bool getBool(std::string_view key, bool fallback);
  std::string getString(std::string_view key, std::string fallback);
  Vec2 getVec2(std::string_view key, Vec2 fallback);
  Vec3 getVec3(std::string_view key, Vec3 fallback);  // [x, y] or [x, y, z]
  Color getColor(std::string_view key, Color fallback);  // [r, g, b] or [r, g, b, a]
  std::vector<std::string> getStrings(std::string_view key);  // absent: empty
  std::vector<float> getNumbers(std::string_view key, size_t min, size_t max);  // absent: empty
  // The raw value (nullptr when absent); the key counts as read.
  const nlohmann::json* raw(std::string_view key);

  // Throws ContentError when a key was never read (a typo in the data).
  void finish() const;
  [[noreturn]] void fail(std::string_view key, std::string_view what) const;
  const std::string& where() const { return where_; }

 private:
  const nlohmann::json* take(std::string_view key);
  std::vector<float> numbers(std::string_view key, const nlohmann::json& v, size_t min, size_t max) const;

  const nlohmann::json& object_;
  std::string where_;
  std::vector<std::string> read_;
};

}  // namespace escape
