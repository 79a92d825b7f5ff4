// The steps a component goes through: awake, onEnable, start, update, lateUpdate, onDisable,
// onDestroy; the per-frame order; showing and hiding parents; a creation step that hides its object.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/game_object.h"
#include "test_world.h"

namespace escape {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A world holds one list, fetched by type with state<Events>(), so the entries of different
// objects form a single sequence and the order between objects can be checked.
struct Events {
  std::vector<std::string> list;
  // The events recorded since the last take, which forgets them.
  std::vector<std::string> take() { return std::exchange(list, {}); }
};

// Records every step as "<object>:<step>".
class Probe : public Component {
 public:
  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void lateUpdate() override { note("lateUpdate"); }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }

 protected:
  // The tag is the object's name, not the component's: two probes on one object write identical
  // entries, such as the two S:start further down.
  void note(const std::string& step) { world().state<Events>().list.push_back(object().name() + ":" + step); }
};

class Early : public Probe {
 public:
  int updateOrder() const override { return -5; }
};

class Late : public Probe {
 public:
  int updateOrder() const override { return 5; }
};

// Reports a fault in its start-up step (a strict world throws it out of frame()).
class FaultyStart : public Probe {
 public:
  void start() override {
    note("start");
    world().fault("FaultyStart: cannot start");
  }
};

// Hides its own object in its creation step.
class HideOnAwake : public Probe {
 public:
  // Replaces Probe's awake, so the list shows hide instead of awake. No onEnable follows, because
  // the object is already inactive when this step returns.
  void awake() override {
    note("hide");
    object().setActive(false);
  }
};

// Each test gets a new fixture, and so a new world with an empty list. Early, Late and FaultyStart
// are added by type in the tests and need no registered name.
struct LifeCycleTest : ::testing::Test {
  LifeCycleTest() {
    w.world.registry().add<Probe>("Probe");
    w.world.registry().add<HideOnAwake>("HideOnAwake");
  }
  std::vector<std::string> take() { return w.world.state<Events>().take(); }
  TestWorld w;
};

// P is the parent and c its child. Creation takes P through awake and onEnable before c gets its
// awake.
TEST_F(LifeCycleTest, StepsComeInOrderThroughShowHideAndDestroy) {
  GameObject* p = w.world.instantiate("Prefabs/Life/pair");
  ASSERT_NE(p, nullptr);
  EXPECT_THAT(take(), ElementsAre("P:awake", "P:onEnable", "c:awake", "c:onEnable"));

  w.frames(1);
  // Each step reaches both objects before the next step begins, so c has started by the time P is
  // updated.
  EXPECT_THAT(take(), ElementsAre("P:start", "c:start", "P:update", "c:update", "P:lateUpdate", "c:lateUpdate"));

  p->setActive(false);
  EXPECT_THAT(take(), ElementsAre("P:onDisable", "c:onDisable"));
  w.frames(2);
  EXPECT_THAT(take(), IsEmpty()) << "hidden objects get no per-frame steps";

  p->setActive(true);
  EXPECT_THAT(take(), ElementsAre("P:onEnable", "c:onEnable")) << "no second creation step";
  w.frames(1);
  EXPECT_THAT(take(), ElementsAre("P:update", "c:update", "P:lateUpdate", "c:lateUpdate")) << "no second start";

  w.world.destroy(p);
  EXPECT_THAT(take(), IsEmpty()) << "destroy only marks";
  // The marked objects go in this frame, which gives them no further update. Each gets onDisable
  // and onDestroy together, the parent first.
  w.frames(1);
  EXPECT_THAT(take(), ElementsAre("P:onDisable", "P:onDestroy", "c:onDisable", "c:onDestroy"));
  w.frames(1);
  EXPECT_THAT(take(), IsEmpty());
}

// Creation order is late, mid, early, mid2. The update order moves early (-5) to the front and
// late (5) to the end; mid and mid2 tie and stay as created.
TEST_F(LifeCycleTest, PerFrameStepsFollowUpdateOrderThenCreationOrder) {
  w.world.createObject("late").add<Late>();
  w.world.createObject("mid").add<Probe>();
  w.world.createObject("early").add<Early>();
  w.world.createObject("mid2").add<Probe>();
  take();
  w.frames(1);
  std::vector<std::string> updates, lates;
  for (const auto& e : take()) {
    if (e.ends_with(":update")) updates.push_back(e);
    if (e.ends_with(":lateUpdate")) lates.push_back(e);
  }
  EXPECT_THAT(updates, ElementsAre("early:update", "mid:update", "mid2:update", "late:update"));
  EXPECT_THAT(lates, ElementsAre("early:lateUpdate", "mid:lateUpdate", "mid2:lateUpdate", "late:lateUpdate"));
}

TEST_F(LifeCycleTest, ShowingAParentShowsOnlyChildrenThatAreActiveThemselves) {
  GameObject* p = w.world.instantiate("Prefabs/Life/pair");
  GameObject* c = p->find("c");
  w.frames(1);
  take();

  c->setActive(false);
  EXPECT_THAT(take(), ElementsAre("c:onDisable"));
  p->setActive(false);
  EXPECT_THAT(take(), ElementsAre("P:onDisable")) << "c was hidden already";
  p->setActive(true);
  EXPECT_THAT(take(), ElementsAre("P:onEnable"));
  EXPECT_FALSE(c->activeInHierarchy());

  p->setActive(false);
  take();
  // This sets c's own flag at once, but being active in the hierarchy also needs the parent, so
  // onEnable is held back until P is shown.
  c->setActive(true);
  EXPECT_THAT(take(), IsEmpty()) << "its parent is still hidden";
  EXPECT_TRUE(c->activeSelf());
  EXPECT_FALSE(c->activeInHierarchy());
  w.frames(1);
  EXPECT_THAT(take(), IsEmpty());
  p->setActive(true);
  EXPECT_THAT(take(), ElementsAre("P:onEnable", "c:onEnable"));
}

TEST_F(LifeCycleTest, ACreationStepThatHidesItsObjectStopsTheRestUntilShown) {
  GameObject* s = w.world.instantiate("Prefabs/Life/self_hiding");
  ASSERT_NE(s, nullptr);
  EXPECT_THAT(take(), ElementsAre("S:hide")) << "the Probe beside it and the child wait";
  EXPECT_FALSE(s->activeSelf());
  w.frames(2);
  EXPECT_THAT(take(), IsEmpty()) << "no start while hidden";

  s->setActive(true);
  // The first S:onEnable belongs to HideOnAwake, whose creation step has already run and is not
  // repeated, so the object does not hide itself again. S:awake and the second S:onEnable belong
  // to the Probe beside it.
  EXPECT_THAT(take(), ElementsAre("S:onEnable", "S:awake", "S:onEnable", "kid:awake", "kid:onEnable"));
  w.frames(1);
  auto frame = take();
  EXPECT_THAT(std::vector<std::string>(frame.begin(), frame.begin() + 3), ElementsAre("S:start", "S:start", "kid:start"));
}

TEST_F(LifeCycleTest, AFaultInOneStartLeavesTheOthersTheirs) {
  w.world.createObject("first").add<FaultyStart>();
  w.world.createObject("second").add<Probe>();
  take();
  // The fault leaves frame() at once, so second gets no start and neither object an update. The
  // failed start is not repeated: the next frame starts only second and updates both.
  EXPECT_THROW(w.frames(1), Fault);
  EXPECT_THAT(take(), ElementsAre("first:start"));
  w.frames(1);
  EXPECT_THAT(take(), ElementsAre("second:start", "first:update", "second:update", "first:lateUpdate",
                                  "second:lateUpdate"));
}

TEST_F(LifeCycleTest, ADisabledComponentIsAwokenButNotStartedUntilEnabled) {
  GameObject* d = w.world.instantiate("Prefabs/Life/disabled");
  ASSERT_NE(d, nullptr);
  // An active object is enough for awake; onEnable also needs the component to be enabled.
  EXPECT_THAT(take(), ElementsAre("D:awake"));
  w.frames(2);
  EXPECT_THAT(take(), IsEmpty());

  Component* probe = d->component(0);
  probe->setEnabled(true);
  EXPECT_THAT(take(), ElementsAre("D:onEnable"));
  w.frames(1);
  EXPECT_THAT(take(), ElementsAre("D:start", "D:update", "D:lateUpdate"));
  probe->setEnabled(false);
  EXPECT_THAT(take(), ElementsAre("D:onDisable"));
  w.frames(1);
  EXPECT_THAT(take(), IsEmpty());
}

// Components waiting for their start (hidden after their creation step, or under a hidden
// parent) are not looked at every frame; each still starts the frame after it becomes live,
// however long it waited, whatever shows it: its own object, a parent, a start-up step.
TEST_F(LifeCycleTest, AComponentHiddenBeforeItsStartStartsTheFrameAfterItIsShown) {
  GameObject& panel = w.world.createObject("panel");
  GameObject& button = w.world.createObject("button", &panel);
  button.add<Probe>();
  // button was created live, so its awake and onEnable are over. Hiding the panel before the first
  // frame leaves only its start pending.
  panel.setActive(false);
  GameObject& self = w.world.createObject("self");
  self.add<HideOnAwake>();
  take();
  w.frames(30);
  EXPECT_THAT(take(), IsEmpty());
  panel.setActive(true);
  take();
  w.frames(1);
  EXPECT_THAT(take(), ElementsAre("button:start", "button:update", "button:lateUpdate"));
  w.frames(30);
  take();
  self.setActive(true);
  take();
  w.frames(1);
  // self's start comes ahead of the updates, although button has been running for 31 frames; the
  // updates then follow creation order.
  EXPECT_THAT(take(), ElementsAre("self:start", "button:update", "self:update", "button:lateUpdate", "self:lateUpdate"));
}

}  // namespace
}  // namespace escape
