/*
 * Wraps the platform's point and ray queries, keeping the owning object's id instead of a collider
 * pointer; a miss becomes an empty InputHit.
 */
#include "input/input_hit.h"

#include "platform/collider.h"
#include "platform/game_object.h"
#include "platform/physics.h"

namespace escape {

InputHit colliderAt(const World& world, Vec2 p) {
  Collider* c = overlapPoint(world, p);
  if (!c) return {};
  return {c->object().id(), p, 0};
}

InputHit rayDown(const World& world, Vec2 p) {
  RayHit hit = raycast(world, p, {0, -1});
  if (!hit) return {};
  return {hit.collider->object().id(), hit.point, hit.distance};
}

}  // namespace escape
