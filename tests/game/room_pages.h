#pragma once
// For the tests of rooms laid over several pages, on a StageFixture: turning to a page with the
// play frame's buttons, the inventory slot of an item, and the layout rules every tap target of
// the room keeps (a finger's size, on its page, clear of the inventory, the banner, the frame's
// buttons, the fixture's bare floor and every other target).
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input/input_hit.h"
#include "platform/collider.h"
#include "platform/sprite.h"
#include "play/play_code.h"
#include "stage_fixture.h"

namespace escape::testing {

// A tap target by its path below "anim/base/obj/" and the page it lies on.
struct PageTarget {
  std::string name;
  std::int32_t page;
};

// World x of a page's centre while the centre page is in view.
inline float pageCentre(std::int32_t page) {
  return page == PlayCode::PAGE_LEFT ? -9.0f : page == PlayCode::PAGE_RIGHT ? 9.0f : 0.0f;
}

// Taps the page buttons until page is in view, waiting out each slide.
template <class F>
void toPage(F& t, std::int32_t page) {
  while (t.play().page != page) {
    const char* button = t.play().page < page ? PlayCode::kRightButtonPath : PlayCode::kLeftButtonPath;
    t.g.tap(*t.play().objectPlayBase->find(button));
    t.g.frames(framesToZero(PlayCode::kPageSlideWait) + 2);
  }
}

// The first inventory slot holding item, or -1.
inline int slotOf(const PlayCode::Statics& play, std::int32_t item) {
  for (int i = 0; i < 5; ++i)
    if (play.items[static_cast<std::size_t>(i)] == item) return i;
  return -1;
}

// What a tap at o's hit area centre on the screen reaches.
template <class F>
GameObject* hitAt(F& t, GameObject& o) {
  Vec2 screen = t.g.screenPointOf(o);
  return t.g.world->resolve(
      colliderAt(*t.g.world, t.g.world->mainCamera()->screenToWorld({screen.x, screen.y, 0}).xy()).object);
}

// Checks every target of the room (shown for the check) from the centre page, then on each page
// that a tap at each of its targets reaches it and that the fixture's kFloor stays bare.
template <class F>
void expectTargetsLaidOut(F& t, const std::vector<PageTarget>& targets) {
  for (const PageTarget& p : targets) t.obj(p.name).setActive(true);
  std::vector<Rect> rects;
  for (const PageTarget& p : targets) {
    GameObject& o = t.obj(p.name);
    SCOPED_TRACE(p.name);
    ASSERT_NE(o.get<Sprite>(), nullptr);
    ASSERT_NE(o.get<Collider>(), nullptr);
    Rect r = o.get<Collider>()->bounds();
    EXPECT_GE(r.w, 1.2f);
    EXPECT_GE(r.h, 1.2f);
    EXPECT_GE(r.x, pageCentre(p.page) - 4.5f);
    EXPECT_LE(r.x + r.w, pageCentre(p.page) + 4.5f);
    EXPECT_GT(r.y, -4.75f) << "above the inventory";
    EXPECT_GT(r.y, kBannerTop);
    EXPECT_LT(r.y + r.h, 6.6f);
    rects.push_back(r);
  }
  for (std::size_t i = 0; i < rects.size(); ++i)
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      const Rect &a = rects[i], &b = rects[j];
      bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
      EXPECT_TRUE(apart) << targets[i].name << " and " << targets[j].name << " overlap";
    }
  for (std::int32_t page : {PlayCode::PAGE_LEFT, PlayCode::PAGE_CENTER, PlayCode::PAGE_RIGHT}) {
    toPage(t, page);
    EXPECT_FALSE(colliderAt(*t.g.world, kFloor)) << "page " << page;
    for (const PageTarget& p : targets) {
      if (p.page != page) continue;
      SCOPED_TRACE(p.name);
      EXPECT_EQ(hitAt(t, t.obj(p.name)), &t.obj(p.name)) << "not under a frame button";
    }
  }
}

}  // namespace escape::testing
