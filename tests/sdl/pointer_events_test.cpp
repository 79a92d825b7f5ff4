/*
 * Feeds hand-made SDL mouse, touch and window events to PointerEvents and checks the touches that
 * come out of the router's frames. The helpers build single events; the fixture's run() passes
 * them on with the window's metrics, then drains the router into a list of phases and positions.
 * Mouse events are in window points and the results in screen pixels, so expected mouse positions
 * are doubled. The tests cover one gesture at a time: how it starts, moves, ends at an edge, is
 * cancelled or is replaced.
 */
#include "sdl/pointer_events.h"

#include <gtest/gtest.h>

#include "platform/ad_touch_router.h"
#include "platform/placeholder_ads.h"

namespace escape {
namespace {

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event down(int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  return mouseButton(SDL_MOUSEBUTTONDOWN, x, y, button, which);
}
SDL_Event up(int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  return mouseButton(SDL_MOUSEBUTTONUP, x, y, button, which);
}
SDL_Event motion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}
// SDL gives finger positions as shares of the window from 0 to 1, not in points: (0.5, 0.25)
// becomes (450, 400) on the 900 x 1600 screen.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event leave() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_LEAVE;
  return e;
}

struct Seen {
  TouchPhase phase;
  Vec2 at;
  friend bool operator==(const Seen&, const Seen&) = default;
};

void PrintTo(const Seen& s, std::ostream* os) { *os << static_cast<int>(s.phase) << "@(" << s.at.x << "," << s.at.y << ")"; }

// A window of 450 x 800 on a double-density display: screen pixels are twice window points.
struct PointerEventsTest : ::testing::Test {
  // Each of the next three members is built from the one before it, so their order matters.
  PlaceholderAds ads{900, 1600};
  AdTouchRouter router{ads};
  PointerEvents pointer{router};
  WindowMetrics window{450, 800, 900, 1600};

  // All events go in before the first frame is taken. Eight frames leave room for the longest
  // expected list, five touches, even at one a frame. Stationary touches are dropped because they
  // only say that a finger is still held.
  std::vector<Seen> run(std::initializer_list<SDL_Event> events) {
    for (const auto& e : events) pointer.handle(e, window);
    std::vector<Seen> out;
    for (int i = 0; i < 8; ++i)
      for (const Touch& t : router.nextFrame())
        if (t.phase != TouchPhase::Stationary) out.push_back({t.phase, t.position});
    return out;
  }
};

using P = TouchPhase;

TEST_F(PointerEventsTest, AClickIsAPressAndAReleaseInScreenPixels) {
  EXPECT_EQ(run({down(100, 50), up(100, 50)}), (std::vector<Seen>{{P::Began, {200, 100}}, {P::Ended, {200, 100}}}));
}

TEST_F(PointerEventsTest, MotionMovesTheFingerOnlyWhileTheButtonIsDown) {
  EXPECT_EQ(run({motion(10, 10), down(100, 50), motion(120, 60), up(120, 60), motion(130, 70)}),
            (std::vector<Seen>{{P::Began, {200, 100}}, {P::Moved, {240, 120}}, {P::Ended, {240, 120}}}));
}

// The release is held to the last point inside the window: x = 520 becomes 449, which is 898 in
// pixels, while y = 310 is inside and becomes 620.
TEST_F(PointerEventsTest, ADragThatLeavesTheWindowIsReleasedOnTheEdgeAndTheRestIgnored) {
  EXPECT_EQ(run({down(400, 300), motion(440, 300), motion(520, 310), motion(300, 300), up(300, 300)}),
            (std::vector<Seen>{{P::Began, {800, 600}}, {P::Moved, {880, 600}}, {P::Ended, {898, 620}}}));
  // The next press starts a new gesture.
  EXPECT_EQ(run({down(10, 10), up(10, 10)}), (std::vector<Seen>{{P::Began, {20, 20}}, {P::Ended, {20, 20}}}));
}

// The leave event carries no position, so the last one, (200, 795), is used. The bottom is its
// nearest edge, giving y = 799 x 2 = 1598 with x unchanged.
TEST_F(PointerEventsTest, ThePointerLeavingTheWindowMidDragReleasesAtTheNearestEdge) {
  EXPECT_EQ(run({down(200, 790), motion(200, 795), leave(), up(200, 900)}),
            (std::vector<Seen>{{P::Began, {400, 1580}}, {P::Moved, {400, 1590}}, {P::Ended, {400, 1598}}}));
}

// SDL can send a mouse copy of each touch, marked SDL_TOUCH_MOUSEID; taking both would count one
// gesture twice.
TEST_F(PointerEventsTest, OtherButtonsAndMouseEventsMadeUpFromTouchesAreIgnored) {
  EXPECT_TRUE(run({down(10, 10, SDL_BUTTON_RIGHT), up(10, 10, SDL_BUTTON_RIGHT)}).empty());
  EXPECT_TRUE(run({down(10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), motion(20, 20, SDL_TOUCH_MOUSEID),
                   up(20, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)})
                  .empty());
}

TEST_F(PointerEventsTest, TheFirstTouchScreenFingerIsTheFingerAndOthersAreIgnored) {
  EXPECT_EQ(run({finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f),
                 finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f), down(5, 5), finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f),
                 finger(SDL_FINGERUP, 8, 0.2f, 0.2f), finger(SDL_FINGERUP, 7, 0.5f, 0.5f)}),
            (std::vector<Seen>{{P::Began, {450, 400}}, {P::Moved, {450, 800}}, {P::Ended, {450, 800}}}));
}

// The first press is still waiting in the router when run() starts, so its Began heads the list.
TEST_F(PointerEventsTest, CancelBreaksOffTheGestureAndTheNextPressStartsAfresh) {
  pointer.handle(down(100, 100), window);
  pointer.cancel();
  EXPECT_EQ(run({motion(120, 100), up(120, 100), down(50, 50)}),
            (std::vector<Seen>{{P::Began, {200, 200}}, {P::Canceled, {200, 200}}, {P::Began, {100, 100}}}));
}

// The old gesture ends where it was last seen, (220, 200), not at the new press.
TEST_F(PointerEventsTest, APressWhoseReleaseWasLostEndsTheOldGestureFirst) {
  EXPECT_EQ(run({down(100, 100), motion(110, 100), down(50, 50), up(50, 50)}),
            (std::vector<Seen>{{P::Began, {200, 200}},
                               {P::Moved, {220, 200}},
                               {P::Ended, {220, 200}},
                               {P::Began, {100, 100}},
                               {P::Ended, {100, 100}}}));
}

}  // namespace
}  // namespace escape
