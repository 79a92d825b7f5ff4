#pragma once
// 2D hit areas: a box or a circle around the object's position (plus an offset), scaled with
// the object. Only live colliders (enabled, on an object active in the hierarchy) are hit.
#include <optional>
#include <string>
#include <vector>

#include "component.h"
#include "math.h"

namespace escape {

class Collider : public Component {
 public:
  Collider() { collider_ = true; }
  void load(Fields& fields) override;
  virtual bool contains(Vec2 p) const = 0;
  // Distance along the unit direction dir from origin at which the ray enters; 0 when origin is
  // inside; nullopt when it misses.
  virtual std::optional<float> rayDistance(Vec2 origin, Vec2 dir) const = 0;
  // The world rectangle that holds the shape.
  virtual Rect bounds() const = 0;
  Vec2 worldCentre() const;

  Vec2 offset;
  // The drawn pictures this hit area stands for ("standsFor": paths from the object's parent,
  // "bed" for a sibling; the first one shown counts). Read by tools that check that a tap area
  // covers what the player sees; the game itself never looks at it.
  std::vector<std::string> standsFor;
};

class BoxCollider : public Collider {
 public:
  void load(Fields& fields) override;
  bool contains(Vec2 p) const override;
  std::optional<float> rayDistance(Vec2 origin, Vec2 dir) const override;
  Rect bounds() const override;

  Vec2 size{1, 1};
};

class CircleCollider : public Collider {
 public:
  void load(Fields& fields) override;
  bool contains(Vec2 p) const override;
  std::optional<float> rayDistance(Vec2 origin, Vec2 dir) const override;
  Rect bounds() const override;
  float worldRadius() const;

  float radius = 0.5f;
};

}  // namespace escape
