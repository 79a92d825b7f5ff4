#pragma once
// 2D queries over the world's live colliders. Where several qualify, the one drawn on top wins
// (higher draw order, then nearer depth, then later in tree order), so what a finger touches is
// what the player sees on top.
#include <cstdint>
#include <limits>
#include <optional>
#include <tuple>

#include "math.h"

namespace escape {

class World;
class Collider;
class GameObject;

// How high an object stands in the drawing: its top drawable's order (of the objects below it
// when it draws nothing itself), its nearness (minus depth), its tree order. A larger key is
// drawn later, on top.
using StackKey = std::tuple<int, float, std::uint32_t>;
StackKey stackKey(const GameObject& o, std::uint32_t treeIndex);

struct RayHit {
  Collider* collider = nullptr;
  Vec2 point;
  float distance = 0;
  explicit operator bool() const { return collider != nullptr; }
};

// The collider that overlaps point p, or nullptr.
Collider* overlapPoint(const World& world, Vec2 p);
// The first collider met by a ray from origin in direction dir (need not be unit length), within
// maxDistance. A ray that starts inside a collider meets it at distance 0.
RayHit raycast(const World& world, Vec2 origin, Vec2 dir,
               float maxDistance = std::numeric_limits<float>::infinity());

}  // namespace escape
