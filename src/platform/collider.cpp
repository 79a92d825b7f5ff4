/*
 * Works out where boxes and circles lie in the world and answers point and ray tests against them.
 * Nothing is stored between queries: each one reads the object's position and scale again. Both
 * shapes build on worldCentre(), and both ray tests settle an origin inside the shape first, so
 * the maths after that only looks for an entry from outside.
 */
#include "collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "fields.h"
#include "game_object.h"

namespace escape {

void Collider::load(Fields& f) {
  Component::load(f);
  offset = f.getVec2("offset", offset);
  standsFor = f.getStrings("standsFor");
}

// The offset keeps the sign of the scale, so a mirrored object mirrors its offset too: offset x 1
// at scale -2 lands 2 units left.
Vec2 Collider::worldCentre() const {
  Vec3 p = object().worldPosition();
  Vec3 s = object().worldScale();
  return {p.x + offset.x * s.x, p.y + offset.y * s.y};
}

void BoxCollider::load(Fields& f) {
  Collider::load(f);
  size = f.getVec2("size", size);
  if (size.x < 0 || size.y < 0) f.fail("size", "must not be negative");
}

Rect BoxCollider::bounds() const {
  Vec2 c = worldCentre();
  Vec3 s = object().worldScale();
  // A negative scale must not give a negative width or height, which would turn the rectangle
  // inside out.
  float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
  return {c.x - w / 2, c.y - h / 2, w, h};
}

bool BoxCollider::contains(Vec2 p) const { return bounds().contains(p); }

std::optional<float> BoxCollider::rayDistance(Vec2 o, Vec2 d) const {
  Rect b = bounds();
  if (b.contains(o)) return 0.0f;
  // Slab test.
  float tmin = 0, tmax = std::numeric_limits<float>::infinity();
  const float lo[2] = {b.x, b.y}, hi[2] = {b.x + b.w, b.y + b.h}, org[2] = {o.x, o.y}, dir[2] = {d.x, d.y};
  for (int i = 0; i < 2; ++i) {
    // Parallel to this pair of edges: dividing by 0 is avoided, and the ray can only hit if it
    // already runs between them.
    if (dir[i] == 0) {
      if (org[i] < lo[i] || org[i] > hi[i]) return std::nullopt;
      continue;
    }
    float t1 = (lo[i] - org[i]) / dir[i], t2 = (hi[i] - org[i]) / dir[i];
    if (t1 > t2) std::swap(t1, t2);
    // tmin starts at 0, so a box wholly behind the origin ends with tmax below it and misses. From
    // (0, 0) along (1, 0), a box with x 2 to 4 and y -1 to 1 gives 2.
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return std::nullopt;
  }
  return tmin;
}

void CircleCollider::load(Fields& f) {
  Collider::load(f);
  radius = f.getFloat("radius", radius);
  if (radius < 0) f.fail("radius", "must not be negative");
}

float CircleCollider::worldRadius() const {
  Vec3 s = object().worldScale();
  // The larger axis wins, so the area stays a circle under uneven scale: radius 0.5 at scale (2,
  // 3) gives 1.5.
  return radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

Rect CircleCollider::bounds() const {
  Vec2 c = worldCentre();
  float r = worldRadius();
  return {c.x - r, c.y - r, 2 * r, 2 * r};
}

bool CircleCollider::contains(Vec2 p) const {
  Vec2 c = worldCentre();
  float r = worldRadius();
  float dx = p.x - c.x, dy = p.y - c.y;
  return dx * dx + dy * dy <= r * r;
}

std::optional<float> CircleCollider::rayDistance(Vec2 o, Vec2 d) const {
  if (contains(o)) return 0.0f;
  Vec2 c = worldCentre();
  float r = worldRadius();
  float mx = o.x - c.x, my = o.y - c.y;
  float b = mx * d.x + my * d.y;
  float cc = mx * mx + my * my - r * r;
  if (b > 0) return std::nullopt;  // pointing away and outside
  float disc = b * b - cc;
  if (disc < 0) return std::nullopt;
  // The nearer root of t² + 2bt + cc = 0, which holds only for a unit d. From (-3, 0) along (1, 0)
  // at a circle of radius 1 around (0, 0): b = -3, cc = 8, disc = 1, distance 2.
  return -b - std::sqrt(disc);
}

}  // namespace escape
