#pragma once
// A stage fixture for rooms over three pages: turning to a page with the frame's page buttons,
// tapping and dropping on a target there, what a tap at a target's centre reaches, and the layout
// rules every target of such a room keeps.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "input/input_hit.h"
#include "platform/collider.h"
#include "platform/sprite.h"
#include "stage_fixture.h"

namespace escape::testing {

// A tap target of a paged room: its event number and its page.
struct PagedTarget {
  int n;
  std::int32_t page;  // PAGE_LEFT, PAGE_CENTER or PAGE_RIGHT
};

template <class Code, int Stage>
struct PagedStageFixture : StageFixture<Code, Stage> {
  using Base = StageFixture<Code, Stage>;
  using Base::g;
  using Base::obj;
  using Base::play;

  GameObject& frameButton(const char* path) { return *play().objectPlayBase->find(path); }
  GameObject& target(int n) { return obj("INPUT_BUTTON_EVENT_" + std::to_string(n)); }
  // Turns to page with the page buttons, each slide waited out.
  void toPage(std::int32_t page) {
    while (play().page != page) {
      g.tap(frameButton(play().page < page ? PlayCode::kRightButtonPath : PlayCode::kLeftButtonPath));
      g.frames(framesToZero(PlayCode::kPageSlideWait) + 2);
    }
  }
  void tapOn(std::int32_t page, int n) {
    toPage(page);
    g.tap(target(n));
  }
  // Drags the item of slotIndex onto target n of page, then the frame of the stage's drop phase.
  void dropOn(std::int32_t page, int slotIndex, int n) {
    toPage(page);
    this->drag(this->slot(slotIndex), this->at("INPUT_BUTTON_EVENT_" + std::to_string(n)));
  }
  // What a tap at o's centre on the screen reaches.
  GameObject* hitAt(GameObject& o) {
    Vec2 screen = g.screenPointOf(o);
    return g.world->resolve(
        colliderAt(*g.world, g.world->mainCamera()->screenToWorld({screen.x, screen.y, 0}).xy()).object);
  }
  // On its page, with the target live, a tap at its centre reaches it.
  void expectReached(const PagedTarget& t) {
    toPage(t.page);
    GameObject& o = target(t.n);
    ASSERT_TRUE(o.activeInHierarchy()) << o.name();
    EXPECT_EQ(hitAt(o), &o) << o.name();
  }
  // Every target: a finger's size (1.2 units, 96 px), inside its page and clear of the page
  // buttons' column there (x within 3.2 of the page centre), above the inventory and the banner,
  // below the header; and no two overlap but the pairs named in mayOverlap.
  void expectLaidOut(const std::vector<PagedTarget>& targets, const std::vector<std::pair<int, int>>& mayOverlap = {}) {
    std::vector<Rect> rects;
    for (const PagedTarget& t : targets) {
      GameObject& o = target(t.n);
      SCOPED_TRACE(o.name());
      ASSERT_NE(o.template get<Sprite>(), nullptr);
      ASSERT_NE(o.template get<Collider>(), nullptr);
      const float pageCentre = t.page == PlayCode::PAGE_LEFT ? -9.0f : (t.page == PlayCode::PAGE_RIGHT ? 9.0f : 0.0f);
      Rect r = o.template get<Collider>()->bounds();
      EXPECT_GE(r.w, 1.2f);
      EXPECT_GE(r.h, 1.2f);
      EXPECT_GE(r.x, pageCentre - 3.2f);
      EXPECT_LE(r.x + r.w, pageCentre + 3.2f);
      EXPECT_GT(r.y, -4.75f);
      EXPECT_GT(r.y, kBannerTop);
      EXPECT_LT(r.y + r.h, 6.6f);
      rects.push_back(r);
    }
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        bool allowed = false;
        for (auto [a, b] : mayOverlap)
          allowed = allowed || (targets[i].n == a && targets[j].n == b) || (targets[i].n == b && targets[j].n == a);
        if (allowed) continue;
        const Rect &a = rects[i], &b = rects[j];
        bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
        EXPECT_TRUE(apart) << "targets " << targets[i].n << " and " << targets[j].n << " overlap";
      }
  }
};

}  // namespace escape::testing
