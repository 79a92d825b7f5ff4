#pragma once
// 2D queries over the world's live colliders. Where several qualify, the one drawn on top wins
// (higher draw order, then nearer depth, then later in tree order), so what a finger touches is
// what the player sees on top.
#include <limits>
#include <optional>

#include "math.h"

namespace escape {

class World;
class Collider;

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
