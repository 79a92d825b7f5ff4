#pragma once
// A stage fixture for a room laid over several pages: its tap targets by number, each on its own
// page, reached through the page buttons as a player would before a tap or a drop; the puzzle
// state as bytes; and the layout rules every such room keeps (a finger-sized target inside its
// page, above the inventory and the banner, apart from every target that can be live with it,
// reached by a tap at its centre and not covered by a frame button).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input/input_hit.h"
#include "platform/collider.h"
#include "platform/sprite.h"
#include "play/play_code.h"
#include "stage_fixture.h"

namespace escape::testing {

template <class Code, int Stage>
struct PagedRoomFixture : StageFixture<Code, Stage> {
  // The page (PlayCode::PAGE_LEFT, _CENTER or _RIGHT) that tap target n stands on, by event
  // number; one entry per target of the room.
  virtual std::span<const std::int32_t> pages() const = 0;
  // The objects whose visibility the stage sets, the shown ones in a fixed order.
  virtual std::vector<std::string> shownObjects() = 0;

  GameObject& target(int n) { return this->obj("INPUT_BUTTON_EVENT_" + std::to_string(n)); }
  GameObject& frameButton(const char* path) { return *this->play().objectPlayBase->find(path); }
  // The page buttons, each slide waited out, until page is in view.
  void toPage(std::int32_t page) {
    for (int turns = 0; this->play().page != page && turns < 2; ++turns) {
      this->g.tap(frameButton(page < this->play().page ? PlayCode::kLeftButtonPath : PlayCode::kRightButtonPath));
      this->g.frames(framesToZero(PlayCode::kPageSlideWait) + 2);
    }
    ASSERT_EQ(this->play().page, page);
  }
  // A tap on target n from its own page.
  void tapOn(int n) {
    toPage(pages()[static_cast<std::size_t>(n)]);
    this->g.tap(target(n));
  }
  // item dragged from the first slot that holds it onto target n, from the target's page.
  void dropOn(std::int32_t item, int n) {
    toPage(pages()[static_cast<std::size_t>(n)]);
    int slotIndex = 0;
    while (slotIndex < 5 && this->play().items[static_cast<std::size_t>(slotIndex)] != item) ++slotIndex;
    ASSERT_LT(slotIndex, 5) << "item " << item << " is in no slot";
    this->drag(this->slot(slotIndex), this->at("INPUT_BUTTON_EVENT_" + std::to_string(n)));
  }
  // The stage script's puzzle state.
  std::vector<std::byte> state() {
    auto b = this->play().stageCode[Stage]->stateBytes();
    return {b.begin(), b.end()};
  }
  // The log lines written after the first `from`.
  std::vector<std::string> logSince(std::size_t from) {
    const auto& all = this->g.world->log().lines();
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
  }

  // A tap on target n, made live for it when hidden, that has no rule or whose guard fails: it
  // changes no state field and no visibility (the refresh hides the target again), takes or gives
  // no item, opens no popup and starts no timer. Returns the log lines it wrote.
  std::vector<std::string> expectTapChangesNothing(int n) {
    const std::vector<std::byte> before = state();
    const std::vector<std::string> seen = shownObjects();
    const auto items = this->play().items;
    toPage(pages()[static_cast<std::size_t>(n)]);
    target(n).setActive(true);
    const std::size_t lines = this->g.world->log().lines().size();
    this->g.tap(target(n));
    EXPECT_EQ(state(), before);
    EXPECT_EQ(shownObjects(), seen) << "the refresh puts every target back";
    EXPECT_EQ(this->play().items, items);
    expectNoPopupNorTimer();
    return logSince(lines);
  }
  // item dropped on target n where no rule takes it: no state field changes, the item stays in
  // its slot, and the drop still logs the target and the item.
  void expectDropChangesNothing(std::int32_t item, int n) {
    const std::vector<std::byte> before = state();
    const auto items = this->play().items;
    const std::size_t lines = this->g.world->log().lines().size();
    dropOn(item, n);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(this->play().items, items);
    EXPECT_EQ(this->play().grab_release, -1);
    expectNoPopupNorTimer();
    EXPECT_EQ(logSince(lines),
              (std::vector<std::string>{"event_grab:" + std::to_string(n), "playCode.release:" + std::to_string(item)}));
  }
  void expectNoPopupNorTimer() {
    EXPECT_FALSE(this->play().popup_item);
    EXPECT_EQ(this->play().wait_timer, 0);
    EXPECT_EQ(this->play().gameover_timer, 0);
    EXPECT_EQ(this->play().clear_timer, 0);
  }

  // The layout rules for every target; a and b of each pair in apartOnlyWhenLive share a place
  // but are never live at the same time.
  void expectFingerSizedTargetsOnTheirPages(std::vector<std::pair<int, int>> apartOnlyWhenLive = {}) {
    auto neverTogether = [&](int a, int b) {
      for (auto [x, y] : apartOnlyWhenLive)
        if ((x == a && y == b) || (x == b && y == a)) return true;
      return false;
    };
    const int count = static_cast<int>(pages().size());
    auto pageOf = [&](int n) { return pages()[static_cast<std::size_t>(n)]; };
    auto pageCentre = [](std::int32_t page) {
      return page == PlayCode::PAGE_LEFT ? -9.0f : page == PlayCode::PAGE_RIGHT ? 9.0f : 0.0f;
    };
    std::vector<Rect> rects;
    for (int n = 0; n < count; ++n) {
      GameObject& o = target(n);
      SCOPED_TRACE(o.name());
      EXPECT_NE(o.template get<Sprite>(), nullptr) << "drawn, so that the hit test sees it on top";
      ASSERT_NE(o.template get<Collider>(), nullptr);
      Rect r = o.template get<Collider>()->bounds();
      float x0 = pageCentre(pageOf(n));
      EXPECT_GE(r.w, 1.2f);
      EXPECT_GE(r.h, 1.2f);
      EXPECT_GE(r.x, x0 - 4.5f);
      EXPECT_LE(r.x + r.w, x0 + 4.5f);
      EXPECT_GT(r.y, -4.75f) << "above the inventory";
      EXPECT_GT(r.y, kBannerTop);
      EXPECT_LT(r.y + r.h, 6.6f) << "below the header";
      rects.push_back(r);
    }
    for (int i = 0; i < count; ++i)
      for (int j = i + 1; j < count; ++j) {
        if (neverTogether(i, j)) continue;
        const Rect &a = rects[static_cast<std::size_t>(i)], &b = rects[static_cast<std::size_t>(j)];
        bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
        EXPECT_TRUE(apart) << "targets " << i << " and " << j << " overlap";
      }
    // On its page, with every target live that can be live beside it, a tap at its centre
    // reaches it and no frame button.
    for (std::int32_t page : {PlayCode::PAGE_LEFT, PlayCode::PAGE_CENTER, PlayCode::PAGE_RIGHT}) {
      toPage(page);
      for (int n = 0; n < count; ++n) {
        if (pageOf(n) != page) continue;
        SCOPED_TRACE(target(n).name());
        for (int m = 0; m < count; ++m) target(m).setActive(m == n || !neverTogether(m, n));
        Vec2 screen = this->g.screenPointOf(target(n));
        Vec2 world = this->g.world->mainCamera()->screenToWorld({screen.x, screen.y, 0}).xy();
        EXPECT_EQ(this->g.world->resolve(colliderAt(*this->g.world, world).object), &target(n));
      }
    }
  }
};

}  // namespace escape::testing
