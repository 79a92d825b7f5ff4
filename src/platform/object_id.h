#pragma once
// A handle to a scene object that knows when its object is gone: a slot index plus the slot's
// generation, which changes when the object is destroyed. Resolve it through World::resolve.
#include <cstdint>

namespace escape {

struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0: no object
  explicit operator bool() const { return generation != 0; }
  friend bool operator==(ObjectId, ObjectId) = default;
};

}  // namespace escape
