/*
 * Answers point and ray queries by testing the enabled colliders of the live objects one after
 * another. Both queries walk them through forEachCollider, keep the best candidate so far and rank
 * rivals by stackKey, which gets its draw order from topOrder.
 */
#include "physics.h"

#include <cmath>
#include <tuple>

#include "collider.h"
#include "drawable.h"
#include "game_object.h"
#include "world.h"

namespace escape {

namespace {

using Stack = StackKey;

}  // namespace

namespace {
// The highest draw order among the live drawables of o and, when o draws nothing itself, of
// the objects below it (a hit area whose picture is a child of its own).
bool topOrder(const GameObject& o, int& order, bool searchChildren) {
  bool any = false;
  for (std::size_t i = 0; i < o.componentCount(); ++i)
    if (const Component* c = o.component(i); c->isDrawable() && c->enabled()) {
      const auto* d = static_cast<const Drawable*>(c);
      order = any ? std::max(order, d->order) : d->order;
      any = true;
    }
  // An object's own drawable ends the search: with order 3 and a child at 9, the result is 3.
  if (any || !searchChildren) return any;
  for (std::size_t i = 0; i < o.childCount(); ++i) {
    const GameObject& c = *o.child(i);
    if (!c.activeInHierarchy() || c.destroyed()) continue;
    int inner = 0;
    if (topOrder(c, inner, true)) {
      order = any ? std::max(order, inner) : inner;
      any = true;
    }
  }
  return any;
}
}  // namespace

StackKey stackKey(const GameObject& o, std::uint32_t treeIndex) {
  int order = 0;
  // When nothing draws, topOrder leaves order untouched and the key uses 0.
  topOrder(o, order, true);
  return {order, -o.worldPosition().z, treeIndex};
}

namespace {

template <class F> void forEachCollider(const World& world, F&& f) {
  world.forEachLive([&](const GameObject& o, std::uint32_t index) {
    for (std::size_t i = 0; i < o.componentCount(); ++i)
      if (Component* c = o.component(i); c->isCollider() && c->enabled()) f(*static_cast<Collider*>(c), o, index);
  });
}

}  // namespace

Collider* overlapPoint(const World& world, Vec2 p) {
  Collider* best = nullptr;
  Stack bestStack{};
  forEachCollider(world, [&](Collider& c, const GameObject& o, std::uint32_t index) {
    if (!c.contains(p)) return;
    Stack s = stackKey(o, index);
    // The !best test lets the first hit in even if its order is negative and below the empty key.
    // Colliders on one object share a key, so the strict comparison keeps the first.
    if (!best || s > bestStack) {
      best = &c;
      bestStack = s;
    }
  });
  return best;
}

RayHit raycast(const World& world, Vec2 origin, Vec2 dir, float maxDistance) {
  float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
  if (len == 0) return {};
  // With a unit direction, t is a length that can be compared with maxDistance: (3, 4) becomes
  // (0.6, 0.8).
  Vec2 d{dir.x / len, dir.y / len};
  RayHit best;
  Stack bestStack{};
  forEachCollider(world, [&](Collider& c, const GameObject& o, std::uint32_t index) {
    auto t = c.rayDistance(origin, d);
    if (!t || *t > maxDistance) return;
    Stack s = stackKey(o, index);
    // Exact ties matter when a ray starts inside several colliders: each is met at 0, and the
    // topmost wins.
    if (!best || *t < best.distance || (*t == best.distance && s > bestStack)) {
      best = {&c, origin + d * *t, *t};
      bestStack = s;
    }
  });
  return best;
}

}  // namespace escape
