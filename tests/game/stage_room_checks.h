#pragma once
// Checks that stage tests share on top of StageFixture: turning the room to a page with the
// frame's buttons, tapping a target from its own page, the screen a timer leads to, the room's
// show and hide targets called by name, and what a tap at a target's centre reaches.
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "game_world.h"
#include "input/input_hit.h"
#include "platform/collider.h"
#include "platform/sprite.h"
#include "play/play_code.h"
#include "stage_fixture.h"

namespace escape::testing {

// Taps the frame's page buttons, each slide waited out, until page is in view (at most two turns).
template <class Fixture>
void turnTo(Fixture& t, std::int32_t page) {
  for (int i = 0; i < 2 && t.play().page != page; ++i) {
    const char* button = t.play().page > page ? PlayCode::kLeftButtonPath : PlayCode::kRightButtonPath;
    t.g.tap(*t.play().objectPlayBase->find(button));
    t.g.frames(framesToZero(PlayCode::kPageSlideWait) + 2);
  }
  ASSERT_EQ(t.play().page, page);
}

// Turns to page, then taps the object name there, which must be on screen.
template <class Fixture>
void tapOnPage(Fixture& t, const std::string& name, std::int32_t page) {
  turnTo(t, page);
  Vec2 p = t.g.screenPointOf(t.obj(name));
  ASSERT_TRUE(p.x > 0 && p.x < 720 && p.y > 0 && p.y < 1280) << name << " off screen";
  t.g.tap(t.obj(name));
}

// A timer of `seconds` that started `counted` frames ago (its own frame included) leads to a fade
// to state exactly when it runs out; half a second later that screen is up and the room is gone.
template <class Fixture>
void expectScreenAfter(Fixture& t, float seconds, std::int32_t state, int counted) {
  t.g.frames(framesToZero(seconds) - counted - 1);
  EXPECT_EQ(t.g.hubState().change_state, 0) << "too early";
  t.g.frame();
  EXPECT_EQ(t.g.hubState().change_state, state);
  t.g.frames(framesToZero(0.5f) + 1);
  EXPECT_EQ(t.g.hubState().main_state, state);
  EXPECT_EQ(t.play().objectStage, nullptr);
}

// A delayed-call target that shows (and so plays) or hides one object.
struct ShowCall {
  const char* method;
  const char* object;
  bool shows;
};

// Calls each method by name on the stage's script and checks the object it shows or hides.
template <class Fixture>
void expectShowCalls(Fixture& t, std::span<const ShowCall> calls) {
  StageScript& script = *t.play().objectStage->template get<StageScript>();
  for (const ShowCall& c : calls) {
    SCOPED_TRACE(c.method);
    t.obj(c.object).setActive(!c.shows);
    t.g.world->invoke(script, c.method, 0);
    t.g.frame();
    EXPECT_EQ(t.shown(c.object), c.shows);
    if (c.shows) {
      EXPECT_TRUE(t.playing(c.object));
    }
  }
}

// The object a tap at o's hit-area centre on the screen reaches.
inline GameObject* hitAt(GameWorld& g, const GameObject& o) {
  Vec2 screen = g.screenPointOf(o);
  return g.world->resolve(colliderAt(*g.world, g.world->mainCamera()->screenToWorld({screen.x, screen.y, 0}).xy()).object);
}

// The hit area of tap target o, checked to be one a finger can hit on the page centred at world x
// pageCentre: a drawn hit area of at least 1.2 x 1.2 units (96 px), inside the page, below the
// header and above the inventory and the banner.
inline Rect checkedTargetArea(const GameObject& o, float pageCentre) {
  SCOPED_TRACE(o.name());
  EXPECT_NE(o.get<Sprite>(), nullptr);
  auto* collider = o.get<Collider>();
  if (!collider) {
    ADD_FAILURE() << "no hit area";
    return {};
  }
  Rect r = collider->bounds();
  EXPECT_GE(r.w, 1.2f);
  EXPECT_GE(r.h, 1.2f);
  EXPECT_GE(r.x, pageCentre - 4.5f);
  EXPECT_LE(r.x + r.w, pageCentre + 4.5f);
  EXPECT_GT(r.y, -4.75f) << "above the inventory";
  EXPECT_GT(r.y, kBannerTop);
  EXPECT_LT(r.y + r.h, 6.6f) << "below the header";
  return r;
}

inline bool apart(const Rect& a, const Rect& b) {
  return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
}

}  // namespace escape::testing
