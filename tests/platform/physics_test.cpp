// Hit tests and rays over live colliders: box and circle shapes with scale and offset, the
// collider drawn on top winning, rays that start inside a collider or meet the nearest one.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/collider.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "test_world.h"

namespace escape {
namespace {

struct PhysicsTest : ::testing::Test {
  // A box collider of size at (x, y, z) on a new top-level object.
  BoxCollider& box(const std::string& name, Vec3 at, Vec2 size = {1, 1}, GameObject* parent = nullptr) {
    // The position is local, so with a parent the box lands where the parent's position and scale
    // put it. The size is the full side: the default box at x = 3 covers 2.5 to 3.5.
    GameObject& o = w.world.createObject(name, parent);
    o.setLocalPosition(at);
    auto& b = o.add<BoxCollider>();
    b.size = size;
    return b;
  }
  CircleCollider& circle(const std::string& name, Vec3 at, float radius) {
    GameObject& o = w.world.createObject(name);
    o.setLocalPosition(at);
    auto& c = o.add<CircleCollider>();
    c.radius = radius;
    return c;
  }
  TestWorld w;
};

// Scale acts on size and offset alike. With scale 2, offset 1 and side 1 the box is centred at 2
// and reaches from 1 to 3, so 2.9 hits. A scale of -1 turns offset 2 into -2 without making the
// box's width negative. A circle takes the larger axis: radius 0.5 at scale (1, 3) becomes 1.5, so
// 1.45 hits. The point (0.4, 0.4) from a circle's centre is about 0.57 away and misses radius 0.5.
TEST_F(PhysicsTest, ShapesFollowTheirObjectsScaleAndOffset) {
  struct Case {
    std::string name;
    bool circle;
    Vec3 position, scale;
    Vec2 offset;
    float size;  // box side or circle radius
    Vec2 point;
    bool hit;
  };
  const Case cases[] = {
      {"box inside", false, {0, 0, 0}, {1, 1, 1}, {0, 0}, 2, {0.9f, -0.9f}, true},
      {"box edge counts", false, {0, 0, 0}, {1, 1, 1}, {0, 0}, 2, {1, 1}, true},
      {"box outside", false, {0, 0, 0}, {1, 1, 1}, {0, 0}, 2, {1.1f, 0}, false},
      {"box moved", false, {5, -3, 0}, {1, 1, 1}, {0, 0}, 2, {5.9f, -2.1f}, true},
      {"box offset", false, {0, 0, 0}, {1, 1, 1}, {3, 0}, 2, {3.9f, 0}, true},
      {"box offset leaves the origin", false, {0, 0, 0}, {1, 1, 1}, {3, 0}, 2, {0, 0}, false},
      {"box scaled", false, {0, 0, 0}, {2, 0.5f, 1}, {0, 0}, 2, {1.9f, 0.4f}, true},
      {"box scaled, y outside", false, {0, 0, 0}, {2, 0.5f, 1}, {0, 0}, 2, {0, 0.6f}, false},
      {"box offset scales too", false, {0, 0, 0}, {2, 2, 1}, {1, 0}, 1, {2.9f, 0}, true},
      {"box mirrored offset", false, {0, 0, 0}, {-1, 1, 1}, {2, 0}, 1, {-2, 0}, true},
      {"circle inside", true, {3, 3, 0}, {1, 1, 1}, {0, 0}, 0.5f, {3.4f, 3}, true},
      {"circle corner of its box", true, {3, 3, 0}, {1, 1, 1}, {0, 0}, 0.5f, {3.4f, 3.4f}, false},
      {"circle scaled by the larger axis", true, {0, 0, 0}, {1, 3, 1}, {0, 0}, 0.5f, {0, 1.45f}, true},
      {"circle offset", true, {0, 0, 0}, {1, 1, 1}, {0, -2}, 0.5f, {0, -2.4f}, true},
  };
  for (const auto& c : cases) {
    // A world for each case keeps the shapes of earlier cases from being hit.
    TestWorld t;
    GameObject& o = t.world.createObject("shape");
    o.setLocalPosition(c.position);
    o.setLocalScale(c.scale);
    Collider* col;
    if (c.circle) {
      auto& cc = o.add<CircleCollider>();
      cc.radius = c.size;
      col = &cc;
    } else {
      auto& b = o.add<BoxCollider>();
      b.size = {c.size, c.size};
      col = &b;
    }
    col->offset = c.offset;
    // The world holds a single collider, so any answer other than col means a miss.
    EXPECT_EQ(overlapPoint(t.world, c.point) == col, c.hit) << c.name;
  }
}

TEST_F(PhysicsTest, ScaleComesFromEveryAncestor) {
  GameObject& room = w.world.createObject("room");
  room.setLocalPosition({10, 0, 0});
  room.setLocalScale({2, 2, 1});
  BoxCollider& b = box("door", {1, 1, 0}, {1, 1}, &room);  // centre (12, 2), 2 x 2
  EXPECT_EQ(overlapPoint(w.world, {12.9f, 2.9f}), &b);
  // This is the exact lower left corner: the door covers x from 11 to 13 and y from 1 to 3, and
  // edges count as inside.
  EXPECT_EQ(overlapPoint(w.world, {11, 1}), &b);
  EXPECT_EQ(overlapPoint(w.world, {13.1f, 2}), nullptr);
}

// Two equal boxes at the origin, a first and b second in tree order; a sprite on an object
// gives its draw order. The one drawn on top is hit.
TEST_F(PhysicsTest, TheColliderDrawnOnTopWins) {
  struct Case {
    std::string name;
    int orderA, orderB;  // kNoSprite: no sprite on that object
    float zA, zB;
    char expected;
  };
  constexpr int kNoSprite = -1000;
  // Three rules apply in turn: higher draw order, then smaller z, then later place in the tree. In
  // the case of order before depth, a wins with 2 against 1 although its z of 5 is farther than
  // -5. Without a sprite a collider has order 0, which beats -1.
  const Case cases[] = {
      {"equal: later in tree order", 0, 0, 0, 0, 'b'},
      {"no sprites: later in tree order", kNoSprite, kNoSprite, 0, 0, 'b'},
      {"higher draw order", 1, 0, 0, 0, 'a'},
      {"nearer (smaller z)", 0, 0, -1, 0, 'a'},
      {"farther loses", 0, 0, 0, 2, 'a'},
      {"order before depth", 2, 1, 5, -5, 'a'},
      {"no sprite counts as order 0", kNoSprite, -1, 0, 0, 'a'},
  };
  for (const auto& c : cases) {
    TestWorld t;
    auto make = [&](const char* name, int order, float z) -> Collider* {
      GameObject& o = t.world.createObject(name);
      o.setLocalPosition({0, 0, z});
      if (order != kNoSprite) {
        auto& s = o.add<Sprite>();
        s.picture = "p.svg";
        s.order = order;
      }
      return &o.add<BoxCollider>();
    };
    // a must be made first: the cases that tie on order and depth expect b because it comes later
    // in the tree.
    Collider* a = make("a", c.orderA, c.zA);
    Collider* b = make("b", c.orderB, c.zB);
    Collider* hit = overlapPoint(t.world, {0.1f, 0.1f});
    EXPECT_EQ(hit, c.expected == 'a' ? a : b) << c.name;
    // The ray starts inside both boxes, so both are at distance 0 and the choice falls to the same
    // rules as for a point.
    RayHit ray = raycast(t.world, {0.1f, 0.1f}, {1, 0});
    EXPECT_EQ(ray.collider, hit) << c.name << ": a ray starting inside both meets the top one";
    EXPECT_EQ(ray.distance, 0) << c.name;
  }
}

// No sprites and equal depths, so the place in the tree alone decides: parent, child, later.
TEST_F(PhysicsTest, AChildComesAfterItsParentAndBeforeLaterSiblings) {
  BoxCollider& parent = box("parent", {0, 0, 0});
  BoxCollider& child = box("child", {0, 0, 0}, {1, 1}, &parent.object());
  EXPECT_EQ(overlapPoint(w.world, {0, 0}), &child);
  BoxCollider& later = box("later", {0, 0, 0});
  EXPECT_EQ(overlapPoint(w.world, {0, 0}), &later);
}

TEST_F(PhysicsTest, OnlyLiveCollidersAreHit) {
  BoxCollider& base = box("base", {0, 0, 0}, {4, 4});
  BoxCollider& hidden = box("hidden", {0, 0, 0});
  BoxCollider& disabled = box("disabled", {0, 0, 0});
  GameObject& shelf = w.world.createObject("shelf");
  BoxCollider& underHidden = box("under", {0, 0, 0}, {1, 1}, &shelf);
  BoxCollider& destroyed = box("destroyed", {0, 0, 0});
  hidden.object().setActive(false);
  disabled.setEnabled(false);
  shelf.setActive(false);
  // Only marks the object, and no frame runs in this test, yet its collider must stop being hit at
  // once.
  w.world.destroy(&destroyed.object());
  EXPECT_EQ(overlapPoint(w.world, {0, 0}), &base);
  EXPECT_EQ(raycast(w.world, {0, 0}, {1, 0}).collider, &base);
  // The base is 4 wide, so its left edge is at -2, 3 away from the ray's start at -5. The hidden
  // boxes lie inside it and could not be met earlier.
  EXPECT_EQ(raycast(w.world, {-5, 0}, {1, 0}).distance, 3) << "nothing in front of the base either";

  shelf.setActive(true);
  EXPECT_EQ(overlapPoint(w.world, {0, 0}), &underHidden);
  disabled.setEnabled(true);
  EXPECT_EQ(overlapPoint(w.world, {0, 0}), &underHidden) << "the shelf's child is later in tree order";
  // Takes the topmost box away again, which uncovers disabled, the next one down.
  shelf.setActive(false);
  EXPECT_EQ(overlapPoint(w.world, {0, 0}), &disabled);
  hidden.object().setActive(true);
  EXPECT_EQ(overlapPoint(w.world, {0, 0}), &disabled) << "hidden lies below disabled in tree order";
}

TEST_F(PhysicsTest, RaysMeetTheNearestColliderOrNothing) {
  // near covers x from 2.5 to 3.5 and far from 5.5 to 6.5. Along a ray the distance decides before
  // the draw order, so far's sprite does not help it when near is in the way.
  BoxCollider& near = box("near", {3, 0, 0});
  BoxCollider& far = box("far", {6, 0, 0});
  auto& farSprite = far.object().add<Sprite>();
  farSprite.picture = "p.svg";
  farSprite.order = 5;  // drawn on top, but farther along the ray
  CircleCollider& ball = circle("ball", {0, 5, 0}, 1);
  // Covers -4 to -2 on both axes, so the diagonal ray from the origin enters at (-2, -2), the
  // square root of 8 away.
  BoxCollider& corner = box("corner", {-3, -3, 0}, {2, 2});

  struct Case {
    std::string name;
    Vec2 origin, dir;
    float maxDistance;
    Collider* expected;
    float distance;
    Vec2 point;
  };
  // An infinite length sets no limit. The case with length 2 misses because near begins at 2.5.
  const float inf = std::numeric_limits<float>::infinity();
  // Distances are in world units, not multiples of the direction: (5, 0) still gives 2.5. Rays run
  // forward only, so from (0, 7) upward the ball, which ends at y = 6, is missed. A zero direction
  // meets nothing from this origin.
  const Case cases[] = {
      {"from outside: the nearest", {0, 0}, {1, 0}, inf, &near, 2.5f, {2.5f, 0}},
      {"the direction need not be unit length", {0, 0}, {5, 0}, inf, &near, 2.5f, {2.5f, 0}},
      {"starting inside: distance 0", {3.2f, 0.1f}, {1, 0}, inf, &near, 0, {3.2f, 0.1f}},
      {"between the two: the one ahead", {4, 0}, {1, 0}, inf, &far, 1.5f, {5.5f, 0}},
      {"a circle", {0, 0}, {0, 2}, inf, &ball, 4, {0, 4}},
      {"inside a circle", {0.5f, 5}, {0, -1}, inf, &ball, 0, {0.5f, 5}},
      {"diagonal into a corner", {0, 0}, {-1, -1}, inf, &corner, std::sqrt(8.0f), {-2, -2}},
      {"too short", {0, 0}, {1, 0}, 2, nullptr, 0, {}},
      {"a miss", {0, 0}, {0, -1}, inf, nullptr, 0, {}},
      {"a circle behind the origin", {0, 7}, {0, 1}, inf, nullptr, 0, {}},
      {"a box behind the origin", {8, 0}, {1, 0}, inf, nullptr, 0, {}},
      {"no direction", {0, 0}, {0, 0}, inf, nullptr, 0, {}},
  };
  for (const auto& c : cases) {
    RayHit hit = raycast(w.world, c.origin, c.dir, c.maxDistance);
    EXPECT_EQ(hit.collider, c.expected) << c.name;
    // Distance and point are compared only for hits, so the zeros in the rows that expect a miss
    // are never checked.
    if (!hit || !c.expected) continue;
    // The tolerance allows for float rounding, as in the diagonal case with its square root.
    EXPECT_NEAR(hit.distance, c.distance, 1e-5) << c.name;
    EXPECT_NEAR(hit.point.x, c.point.x, 1e-5) << c.name;
    EXPECT_NEAR(hit.point.y, c.point.y, 1e-5) << c.name;
  }
}

}  // namespace
}  // namespace escape
