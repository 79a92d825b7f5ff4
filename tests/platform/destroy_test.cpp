// Destroying inside a frame: a marked object stops being live at once and is removed at the
// frame's end; its handles stop resolving and its slot comes back with a new generation.
#include <gtest/gtest.h>

#include <string>

#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "test_world.h"

namespace escape {
namespace {

// Checks what destroy does at once and what waits for the end of the frame. Counter components
// tally updates, late updates and removals in a Counts record held by the world, and a Destroyer
// destroys a named object from inside a frame. Marking takes the object out of lookups, handle
// resolution, hit tests, updates and drawing straight away. Its memory and its place in the tree
// last until the frame ends, when onDestroy runs and the slot is freed.
struct Counts {
  int updates = 0, lateUpdates = 0, destroys = 0;
};

// Counts its per-frame steps and its removal.
class Counter : public Component {
 public:
  void update() override { ++world().state<Counts>().updates; }
  void lateUpdate() override { ++world().state<Counts>().lateUpdates; }
  void onDestroy() override { ++world().state<Counts>().destroys; }
};

// In its update (which runs before the others'), destroys the object at `target` and checks at
// once that it is no longer live.
class Destroyer : public Component {
 public:
  // Lower orders update first. Running ahead of the Counters is what lets the test see that a
  // marked object misses its update in the very same frame.
  int updateOrder() const override { return -1; }
  void update() override {
    if (target.empty()) return;
    GameObject* o = world().find(target);
    ASSERT_NE(o, nullptr);
    ObjectId id = o->id();
    world().destroy(o);
    // o may still be read here because the object is removed only when the frame ends.
    EXPECT_TRUE(o->destroyed());
    EXPECT_EQ(world().find(target), nullptr);
    EXPECT_EQ(world().resolve(id), nullptr);
    Collider* hit = overlapPoint(world(), o->worldPosition().xy());
    EXPECT_TRUE(hit == nullptr || &hit->object() != o) << "a marked object is not hit";
    // Makes the destroy happen once. With the name kept, the next frame's find would return null
    // and fail the assertion above.
    target.clear();
  }
  std::string target;
};

struct DestroyTest : ::testing::Test {
  DestroyTest() {
    // A world without a camera has an empty draw list, so the drawing checks depend on this
    // object.
    w.world.createObject("camera").add<Camera>();
    for (const char* name : {"a", "b"}) {
      GameObject& o = w.world.createObject(name);
      o.add<Counter>();
      o.add<Sprite>().picture = std::string("sprites/") + name + ".svg";
      o.add<BoxCollider>();
    }
    a = w.world.find("a");
    b = w.world.find("b");
  }
  Counts& counts() { return w.world.state<Counts>(); }
  TestWorld w;
  GameObject *a, *b;
};

TEST_F(DestroyTest, AMarkedObjectStopsBeingLiveAtOnceAndGoesAtTheFrameEnd) {
  w.frames(1);
  ASSERT_EQ(counts().updates, 2);
  ASSERT_EQ(w.world.drawList().items.size(), 2u);

  Destroyer& d = w.world.createObject("destroyer").add<Destroyer>();
  w.frames(1);  // the destroyer starts
  d.target = "b";
  // Clears the tallies of the two frames already run, so the numbers below belong to the single
  // frame in which b is destroyed.
  counts() = {};
  w.frames(1);
  EXPECT_EQ(counts().updates, 1) << "b was destroyed earlier in the frame: no update";
  EXPECT_EQ(counts().lateUpdates, 1);
  EXPECT_EQ(counts().destroys, 1) << "removed at the end of that frame";
  ASSERT_EQ(w.world.drawList().items.size(), 1u) << "not drawn";
  EXPECT_EQ(w.world.drawList().items[0].picture, "sprites/a.svg");
  EXPECT_EQ(w.world.rootCount(), 3u) << "camera, a and the destroyer";
}

TEST_F(DestroyTest, OutsideAFrameTheObjectStaysInTheTreeUntilTheFrameEnds) {
  GameObject& child = w.world.createObject("child", b);
  ObjectId bId = b->id(), childId = child.id();
  w.world.destroy(b);
  // b is marked but not yet freed, so the pointer is still valid. The second call must not queue
  // another removal: destroys ends at 1.
  w.world.destroy(b);        // harmless twice
  w.world.destroy(nullptr);  // and on nothing
  EXPECT_EQ(w.world.rootCount(), 3u) << "still in the tree";
  EXPECT_TRUE(child.destroyed()) << "children are marked with it";
  EXPECT_EQ(w.world.resolve(bId), nullptr);
  EXPECT_EQ(w.world.resolve(childId), nullptr);
  EXPECT_EQ(w.world.find("b/child"), nullptr);
  EXPECT_EQ(overlapPoint(w.world, {0, 0}), a->get<BoxCollider>()) << "b lay on top of a; it is no longer hit";

  w.frames(1);
  // The camera and a remain.
  EXPECT_EQ(w.world.rootCount(), 2u);
  EXPECT_EQ(counts().destroys, 1);
  EXPECT_EQ(counts().updates, 1) << "only a was updated";
  EXPECT_EQ(w.world.resolve(a->id()), a);
}

TEST_F(DestroyTest, ASlotComesBackWithANewGeneration) {
  // The id is copied first, because b points to a removed object once the frame below has run.
  ObjectId old = b->id();
  w.world.destroy(b);
  w.frames(1);
  GameObject& fresh = w.world.createObject("fresh");
  EXPECT_EQ(fresh.id().index, old.index) << "the freed slot is reused";
  EXPECT_NE(fresh.id().generation, old.generation);
  EXPECT_EQ(w.world.resolve(old), nullptr) << "an old handle never reaches the new object";
  EXPECT_EQ(w.world.resolve(fresh.id()), &fresh);
  EXPECT_EQ(w.world.resolve(ObjectId{}), nullptr);
  // An index past the slots in use gives null and must not read outside the slot storage.
  EXPECT_EQ(w.world.resolve(ObjectId{old.index + 100, 1}), nullptr);
}

}  // namespace
}  // namespace escape
