#pragma once
// Checks of a stage room's layout shared by the stage tests: what a finger reaches at a target's
// centre, and whether each tap target fits its page, a fingertip and the space above the banner.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game_world.h"
#include "input/input_hit.h"
#include "platform/collider.h"
#include "platform/sprite.h"
#include "stage_fixture.h"

namespace escape::testing {

// What a tap at o's hit-area centre on the screen reaches first.
inline GameObject* hitAt(GameWorld& g, GameObject& o) {
  Vec2 screen = g.screenPointOf(o);
  return g.world->resolve(
      colliderAt(*g.world, g.world->mainCamera()->screenToWorld({screen.x, screen.y, 0}).xy()).object);
}

inline bool apart(const Rect& a, const Rect& b) {
  return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
}

// A tap target and the x of its page's centre while the centre page is in view (-9, 0 or 9).
struct RoomTarget {
  GameObject* object;
  float pageCentre;
};

// Every target at least 1.2 x 1.2 units (96 px), inside its page, above the room's floor edge
// and the banner, below the header; and no two overlapping, except the pairs in `never_together`
// (indices into targets) that no state shows at once.
inline void expectTargetsFit(const std::vector<RoomTarget>& targets,
                             const std::vector<std::pair<std::size_t, std::size_t>>& never_together = {}) {
  std::vector<Rect> rects;
  for (const RoomTarget& t : targets) {
    SCOPED_TRACE(t.object->name());
    ASSERT_NE(t.object->get<Sprite>(), nullptr);
    ASSERT_NE(t.object->get<Collider>(), nullptr);
    Rect r = t.object->get<Collider>()->bounds();
    EXPECT_GE(r.w, 1.2f);
    EXPECT_GE(r.h, 1.2f);
    EXPECT_GE(r.x, t.pageCentre - 4.5f);
    EXPECT_LE(r.x + r.w, t.pageCentre + 4.5f);
    EXPECT_GT(r.y, -4.75f);
    EXPECT_GT(r.y, kBannerTop);
    EXPECT_LT(r.y + r.h, 6.6f);
    rects.push_back(r);
  }
  auto excused = [&](std::size_t i, std::size_t j) {
    for (auto [a, b] : never_together)
      if ((a == i && b == j) || (a == j && b == i)) return true;
    return false;
  };
  for (std::size_t i = 0; i < rects.size(); ++i)
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      if (excused(i, j)) continue;
      EXPECT_TRUE(apart(rects[i], rects[j]))
          << targets[i].object->name() << " and " << targets[j].object->name() << " overlap";
    }
}

}  // namespace escape::testing
