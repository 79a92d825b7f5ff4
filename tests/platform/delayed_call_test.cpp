// Delayed calls by name: due in the frame where simulated time reaches them, each once, in due
// then schedule order; cancelled by name or all at once; never after the object is destroyed; a
// name the table lacks is the component's to answer or refuse.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "test_world.h"

namespace escape {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Schedules a Timer's methods by name on a simulated world, steps it frame by frame and compares a
// log of what ran. Timer's methods append their name and the current frame to this list, which is
// kept as state of the world, so a test that makes its own TestWorld starts with an empty log and
// a clock of its own. At 60 frames a second a delay of 1 s is expected at frame 60, which is how
// the frame numbers in the tests are derived. Names missing from Timer's method table go through
// its callNamed, which can supply a method, refuse with a reason or leave the name unknown.
struct Calls {
  std::vector<std::string> names;  // "<method>@<frame>"
};

class Timer : public Component {
 public:
  void ring() { note("ring"); }
  void chime() { note("chime"); }
  void tick() { note("tick"); }
  // Cancels from inside a running delayed call, so the pending calls change while the world is
  // working through them. It notes itself first to prove that it ran.
  void cancelChime() {
    note("cancelChime");
    world().cancelInvoke(*this, "chime");
  }
  // Notes before destroying, while the component and its world are certainly still reachable.
  void selfDestruct() {
    note("selfDestruct");
    world().destroy(&object());
  }
  // Listed in the table but takes an argument, which a delayed call has no way to give.
  void needsInt(int) { note("needsInt"); }

  std::span<const Method> methods() const override {
    // Static because the returned span only points at the table; a local array would be gone when
    // the caller reads it.
    static constexpr Method table[] = {ESCAPE_METHOD(Timer, ring),        ESCAPE_METHOD(Timer, chime),
                                       ESCAPE_METHOD(Timer, tick),        ESCAPE_METHOD(Timer, cancelChime),
                                       ESCAPE_METHOD(Timer, selfDestruct), ESCAPE_METHOD(Timer, needsInt)};
    return table;
  }
  // "ring_for_<who>", for anyone but nobody, is answered by its name.
  NamedCall callNamed(std::string_view name) const override {
    // Static for the same reason: the result carries its address out of this function.
    static constexpr Method ringFor = method<&Timer::ringFor>("ringFor");
    // An empty answer leaves the name unknown, so a misspelt one such as "rnig" still ends in a
    // fault.
    if (!name.starts_with("ring_for_")) return {};
    if (name == "ring_for_") return {.why = "a ring is for someone"};
    return {.method = &ringFor};
  }
  // Receives the whole name the call was made by, so the log reads "ring_for_ann@60" and not
  // "ringFor@60".
  void ringFor(const std::string& name) { note(name); }

  // Schedules `later` with `delay` from its update in frame `atFrame`.
  void update() override {
    // Compared for equality, so it schedules in that one frame and not again in later updates.
    if (world().clock().frameCount == atFrame) world().invoke(*this, later, delay);
    if (world().clock().frameCount == destroyAt) world().destroy(&object());
  }
  // No frame has the number -1, so both stay off until a test sets them.
  std::int64_t atFrame = -1, destroyAt = -1;
  std::string later;
  float delay = 0;

 private:
  void note(const std::string& m) {
    world().state<Calls>().names.push_back(m + "@" + std::to_string(world().clock().frameCount));
  }
};

struct DelayedCallTest : ::testing::Test {
  DelayedCallTest() {
    GameObject& o = w.world.createObject("System");
    w.world.registry().add<Timer>("Timer");
    timer = &static_cast<Timer&>(o.attach(w.world.registry().make("Timer"), "Timer"));
  }
  std::vector<std::string>& calls() { return w.world.state<Calls>().names; }
  TestWorld w;
  Timer* timer;
};

TEST_F(DelayedCallTest, ACallRunsInTheFrameWhereTimeReachesItsDelay) {
  struct Case {
    float delay;
    int frame;  // at 1/60 s a frame, scheduled before frame 1
  };
  // The frame is the delay times 60, rounded up, and at least 1: 0.5 s gives 30, while 2.01 s
  // gives 120.6 and so 121.
  const Case cases[] = {{0, 1}, {kFrameDt, 1}, {0.5f, 30}, {1, 60}, {2, 120}, {2.01f, 121}};
  for (const auto& c : cases) {
    TestWorld t;
    Timer& tm = t.world.createObject("System").add<Timer>();
    t.world.invoke(tm, "ring", c.delay);
    // Stops one frame short, so a call that comes a frame early is told apart from one on time;
    // for a delay of 0 this runs no frames.
    t.frames(c.frame - 1);
    EXPECT_THAT(t.world.state<Calls>().names, IsEmpty()) << "a " << c.delay << " s call ran early";
    t.frames(1);
    EXPECT_THAT(t.world.state<Calls>().names, ElementsAre("ring@" + std::to_string(c.frame))) << c.delay << " s";
    t.frames(200);
    EXPECT_EQ(t.world.state<Calls>().names.size(), 1u) << "each call runs once";
  }
}

TEST_F(DelayedCallTest, TheDelayCountsFromTheFrameItWasScheduledIn) {
  timer->atFrame = 10;
  timer->later = "ring";
  timer->delay = 2;
  // Scheduled in frame 10 with 2 s to wait: 10 + 120 = 130, so nothing may have run by 129.
  w.frames(129);
  EXPECT_THAT(calls(), IsEmpty());
  w.frames(1);
  EXPECT_THAT(calls(), ElementsAre("ring@130"));
}

TEST_F(DelayedCallTest, SeveralPendingCallsRunEachOnceInDueThenScheduleOrder) {
  w.world.invoke(*timer, "ring", 1);
  w.world.invoke(*timer, "chime", 0.5f);
  w.world.invoke(*timer, "ring", 1);
  w.world.invoke(*timer, "tick", 0.5f);
  w.world.invoke(*timer, "tick", 0.51f);  // due after 0.505 but scheduled before it; both due in frame 31
  w.world.invoke(*timer, "chime", 0.505f);
  EXPECT_TRUE(w.world.isInvoking(*timer, "ring"));
  w.frames(200);
  // The two calls at 0.5 s tie and keep the order they were scheduled in. In frame 31 chime (0.505
  // s) precedes tick (0.51 s) though scheduled after it, so sorting by frame alone would not do.
  // The two rings are separate entries, not merged by name.
  EXPECT_THAT(calls(), ElementsAre("chime@30", "tick@30", "chime@31", "tick@31", "ring@60", "ring@60"));
  EXPECT_FALSE(w.world.isInvoking(*timer, "ring"));
}

TEST_F(DelayedCallTest, CancellingOneNameOrAll) {
  w.world.invoke(*timer, "ring", 1);
  w.world.invoke(*timer, "ring", 2);
  w.world.invoke(*timer, "chime", 1);
  // One cancel removes both pending rings and leaves the chime of the same object alone.
  w.world.cancelInvoke(*timer, "ring");
  EXPECT_FALSE(w.world.isInvoking(*timer, "ring"));
  EXPECT_TRUE(w.world.isInvoking(*timer, "chime"));
  w.frames(130);
  EXPECT_THAT(calls(), ElementsAre("chime@60"));

  // Only the log is cleared; the clock stays at frame 130, so the next calls would be due at 190,
  // well within the 130 frames that follow.
  calls().clear();
  w.world.invoke(*timer, "ring", 1);
  w.world.invoke(*timer, "chime", 1);
  w.world.cancelInvoke(*timer);
  EXPECT_FALSE(w.world.isInvoking(*timer, ""));
  w.frames(130);
  EXPECT_THAT(calls(), IsEmpty());
}

TEST_F(DelayedCallTest, AnEarlierCallOfTheSameFrameCanCancelALaterOne) {
  // Both are due in frame 60 and this one was scheduled first, so it runs first. The chime is
  // already due by then, so the world must notice a cancel between two calls of one frame.
  w.world.invoke(*timer, "cancelChime", 1);
  w.world.invoke(*timer, "chime", 1);
  w.frames(130);
  EXPECT_THAT(calls(), ElementsAre("cancelChime@60"));
}

TEST_F(DelayedCallTest, NoCallRunsAfterItsObjectIsDestroyed) {
  struct Case {
    std::string name;
    std::function<void(TestWorld&, Timer&)> arrange;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"destroyed before it is due",
       [](TestWorld& t, Timer& tm) {
         // Due at frame 60, but the object goes after frame 30.
         t.world.invoke(tm, "ring", 1);
         t.frames(30);
         t.world.destroy(&tm.object());
       },
       {}},
      {"destroyed by an earlier call of the same frame",
       [](TestWorld& t, Timer& tm) {
         t.world.invoke(tm, "selfDestruct", 1);
         t.world.invoke(tm, "ring", 1);
       },
       {"selfDestruct@60"}},
      {"destroyed by an update of the frame it is due in",
       [](TestWorld& t, Timer& tm) {
         // Destroyed in the update of frame 60, the very frame the ring is due. The empty list
         // expected here means that updates come before delayed calls within a frame.
         tm.destroyAt = 60;
         t.world.invoke(tm, "ring", 1);
       },
       {}},
      {"destroyed after the frame it was scheduled in, still pending",
       [](TestWorld& t, Timer& tm) {
         t.world.invoke(tm, "ring", 0.5f);
         // Due at frame 120, still pending when the update of frame 31 destroys the object.
         t.world.invoke(tm, "chime", 2);
         tm.destroyAt = 31;
       },
       {"ring@30"}},
  };
  for (const auto& c : cases) {
    TestWorld t;
    Timer& tm = t.world.createObject("System").add<Timer>();
    c.arrange(t, tm);
    t.frames(200);
    EXPECT_EQ(t.world.state<Calls>().names, c.expected) << c.name;
    // Confirms that the object really went, so a short log is due to the destruction.
    EXPECT_EQ(t.world.rootCount(), 0u) << c.name;
  }
}

TEST_F(DelayedCallTest, CallsKeepRunningWhileTheObjectIsHidden) {
  w.world.invoke(*timer, "ring", 1);
  w.frames(10);
  timer->object().setActive(false);
  // Hidden from frame 10 to frame 70, which spans the due frame 60.
  w.frames(60);
  EXPECT_THAT(calls(), ElementsAre("ring@60"));
}

TEST_F(DelayedCallTest, ACallTheComponentAnswersByNameRunsAndCancelsAsAListedOne) {
  w.world.invoke(*timer, "ring_for_ann", 1);
  w.world.invoke(*timer, "chime", 1);
  w.world.invoke(*timer, "ring_for_bob", 0.5f);
  w.world.invoke(*timer, "ring_for_cy", 2);
  EXPECT_TRUE(w.world.isInvoking(*timer, "ring_for_ann"));
  EXPECT_FALSE(w.world.isInvoking(*timer, "ringFor")) << "known by the name it was called by";
  w.world.cancelInvoke(*timer, "ring_for_cy");
  EXPECT_FALSE(w.world.isInvoking(*timer, "ring_for_cy"));
  w.frames(200);
  // ann and chime are both due at frame 60 and keep their schedule order, so calls answered by
  // name share one queue with the listed ones.
  EXPECT_THAT(calls(), ElementsAre("ring_for_bob@30", "ring_for_ann@60", "chime@60"));
  EXPECT_FALSE(w.world.isInvoking(*timer, ""));

  std::string refused = faultOf([&] { w.world.invoke(*timer, "ring_for_", 1); });
  EXPECT_THAT(refused, HasSubstr("'ring_for_'"));
  EXPECT_THAT(refused, HasSubstr(": a ring is for someone"));
  // A refused call leaves nothing pending.
  EXPECT_FALSE(w.world.isInvoking(*timer, "ring_for_"));
}

TEST_F(DelayedCallTest, AnUnknownNameOrAMethodThatTakesAnArgumentIsAFault) {
  std::string unknown = faultOf([&] { w.world.invoke(*timer, "rnig", 1); });
  EXPECT_THAT(unknown, HasSubstr("'rnig'"));
  EXPECT_THAT(unknown, HasSubstr("Timer"));
  EXPECT_THAT(unknown, HasSubstr("System"));
  std::string withArg = faultOf([&] { w.world.invoke(*timer, "needsInt", 1); });
  EXPECT_THAT(withArg, HasSubstr("'needsInt'"));
  EXPECT_THAT(withArg, HasSubstr("an int"));
  // One fault for each bad call, recorded when it is scheduled and not when it would come due.
  EXPECT_EQ(w.world.faults().size(), 2u);
  EXPECT_FALSE(w.world.isInvoking(*timer, "rnig"));
  EXPECT_FALSE(w.world.isInvoking(*timer, "needsInt"));
  // Runs past frame 60, where both calls would have been due.
  w.frames(100);
  EXPECT_THAT(calls(), IsEmpty());
}

}  // namespace
}  // namespace escape
