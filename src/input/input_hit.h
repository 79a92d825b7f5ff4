#pragma once
// The hit queries the two input components make at a touch's world point, with results that
// stay safe to read in later frames: the collider met is kept by its object's handle.
#include <cstdint>

#include "platform/math.h"
#include "platform/object_id.h"

namespace escape {

class World;

// A collider met by a query, or nothing. Read the object through World::resolve: it finds out
// when the object was destroyed since the query.
struct InputHit {
  ObjectId object;     // the object that owns the collider met; no object when nothing was met
  Vec2 point;          // world units: where the query met the collider
  float distance = 0;  // world units along the ray; 0 for a point query or a ray that began inside
  explicit operator bool() const { return static_cast<bool>(object); }
};

// The live collider overlapping the world point p, or nothing. Where several overlap, the one
// drawn on top wins.
InputHit colliderAt(const World& world, Vec2 p);

// The first live collider met by a ray from the world point p in direction (0, -1), unbounded in
// length; a collider the ray starts inside is met at distance 0.
InputHit rayDown(const World& world, Vec2 p);

}  // namespace escape
