// Grab input through the real frame loop on a small room of named objects: the touch states of
// a drag, its down and now positions in world units, the drop target set on release over an
// event object and kept until the next touch, and the hub's two reads of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "input/input_code.h"
#include "input/input_grab_code.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/journal.h"
#include "platform/offline_services.h"
#include "platform/sprite.h"
#include "platform/touch_input.h"
#include "platform/world.h"

namespace escape {
namespace {

// A world point no collider of the room covers.
constexpr Vec2 kEmpty{0, -6};

// Reads both input components' slot 0 in its own per-frame step, at the default order.
class SlotProbe : public Component {
 public:
  void update() override {
    button.push_back(InputCode::statics(world()).input_status[0]);
    grab.push_back(InputGrabCode::statics(world()).input_status[0]);
  }
  std::vector<std::int32_t> button, grab;
};

// The room of tests/fixtures/game/input, started, with touches given in world units.
struct GrabRoom {
  // before: runs on the fresh world before the scene loads (objects made there come first).
  explicit GrabRoom(void (*before)(World&) = nullptr)
      : world(WorldConfig{.assetsDir = std::string(ESCAPE_FIXTURES_DIR) + "/game/input/assets",
                          .screenWidth = 720, .screenHeight = 1280, .strict = true},
              services.bundle()) {
    world.registry().add<InputCode>("InputCode");
    world.registry().add<InputGrabCode>("InputGrabCode");
    if (before) before(world);
    if (!world.loadScene("scene")) throw std::runtime_error("the input fixture scene did not load");
    idle();  // start-up steps
  }

  InputGrabCode::Statics& state() { return InputGrabCode::statics(world); }
  InputGrabCode& grab() { return *world.find("System/InputGrabCode")->get<InputGrabCode>(); }
  GameObject& object(const std::string& name) {
    GameObject* o = world.find("Room/" + name);
    if (!o) throw std::runtime_error("no object Room/" + name + " in the input fixture");
    return *o;
  }
  Vec2 worldOf(const std::string& name) { return object(name).worldPosition().xy(); }
  Vec2 down() { return {state().input_world_down_x[0], state().input_world_down_y[0]}; }
  Vec2 now() { return {state().input_world_now_x[0], state().input_world_now_y[0]}; }

  // One frame with the first touch in phase at the world point p (converted to screen pixels).
  void touch(TouchPhase phase, Vec2 p) {
    Vec2 screen = world.find("System/Main Camera")->get<Camera>()->worldToScreen({p.x, p.y, 0});
    world.touches().setFrameTouches({Touch{0, phase, screen}});
    world.frame(1.0f / 60);
  }
  void touch(TouchPhase phase, const std::string& name) { touch(phase, worldOf(name)); }
  void idle() { world.frame(1.0f / 60); }
  // A drag from one point to another: press, one move, release, one frame each.
  void drag(Vec2 from, Vec2 to) {
    touch(TouchPhase::Began, from);
    touch(TouchPhase::Moved, to);
    touch(TouchPhase::Ended, to);
  }

  Journal journal;
  OfflineServices services{journal};
  World world;
};

void expectNear(Vec2 got, Vec2 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what << " x";
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what << " y";
}

TEST(InputGrabCodeTest, EachPhasePostsItsTouchState) {
  struct Case {
    TouchPhase phase;
    std::int32_t posted;
  };
  const Case cases[] = {
      {TouchPhase::Began, InputGrabCode::INPUT_DOWN},       {TouchPhase::Moved, InputGrabCode::INPUT_DOWNING},
      {TouchPhase::Stationary, InputGrabCode::INPUT_NULL},  {TouchPhase::Ended, InputGrabCode::INPUT_UP},
      {TouchPhase::Canceled, InputGrabCode::INPUT_NULL},
  };
  for (const auto& c : cases) {
    for (bool overObject : {false, true}) {
      GrabRoom room;
      room.state().input_status = {12345, 0};
      room.touch(c.phase, overObject ? room.worldOf("INPUT_BUTTON_OK") : kEmpty);
      EXPECT_EQ(room.state().input_status[0], c.posted) << static_cast<int>(c.phase) << " over object " << overObject;
      EXPECT_EQ(room.state().input_status[1], 0);
    }
  }
}

TEST(InputGrabCodeTest, DownAndNowPositionsAreWorldPointsOfTheDrag) {
  GrabRoom room;
  const Vec2 begin{-1.5f, -4}, moved{2.25f, -5.5f}, end{3.5f, -7};
  room.touch(TouchPhase::Began, begin);
  expectNear(room.down(), begin, "down after the press");
  expectNear(room.now(), begin, "now after the press");
  expectNear(room.grab().tapPoint2D, begin, "tap point after the press");

  room.touch(TouchPhase::Moved, moved);
  expectNear(room.down(), begin, "down after a move");
  expectNear(room.now(), moved, "now after a move");

  // A still finger posts INPUT_NULL and leaves the now position.
  room.touch(TouchPhase::Stationary, end);
  EXPECT_EQ(room.state().input_status[0], InputGrabCode::INPUT_NULL);
  expectNear(room.now(), moved, "now after a still frame");

  room.idle();
  expectNear(room.now(), moved, "now after a frame without a touch");

  // The release samples its point, but the now position keeps the last moved value.
  room.touch(TouchPhase::Ended, end);
  EXPECT_EQ(room.state().input_status[0], InputGrabCode::INPUT_UP);
  expectNear(room.grab().tapPoint2D, end, "tap point after the release");
  expectNear(room.now(), moved, "now after the release");
  expectNear(room.down(), begin, "down after the release");

  // The next touch starts both over.
  room.touch(TouchPhase::Began, end);
  expectNear(room.down(), end, "down of the next touch");
  expectNear(room.now(), end, "now of the next touch");
}

TEST(InputGrabCodeTest, AReleaseOverAnEventObjectSetsTheDropTarget) {
  GrabRoom room;
  room.state().input_status_for_event = {20000003, 20000004};  // an earlier drop
  room.drag(kEmpty, room.worldOf("INPUT_BUTTON_EVENT_7"));
  EXPECT_EQ(room.state().input_status_for_event[0], 20000007);
  EXPECT_EQ(room.state().input_status_for_event[1], 0);
  EXPECT_EQ(InputGrabCode::dropEvent(room.world), 7);
  EXPECT_EQ(room.grab().hitObject2D, room.object("INPUT_BUTTON_EVENT_7").id());

  // The end-of-frame clear and frames without a touch leave it.
  InputCode::clearInput(room.world);
  InputGrabCode::clearInput(room.world);
  room.idle();
  room.idle();
  EXPECT_EQ(room.state().input_status[0], InputGrabCode::INPUT_NULL);
  EXPECT_EQ(room.state().input_status_for_event[0], 20000007);
  EXPECT_EQ(InputGrabCode::dropEvent(room.world), 7);

  // The next touch resets it as it begins.
  room.touch(TouchPhase::Began, "INPUT_BUTTON_EVENT_7");
  EXPECT_EQ(room.state().input_status_for_event[0], 0);
  EXPECT_EQ(InputGrabCode::dropEvent(room.world), -1);
}

TEST(InputGrabCodeTest, TheDropTargetIsTheObjectUnderTheRelease) {
  struct Case {
    const char* name;
    const char* from;     // nullptr: empty space
    const char* releaseOn;  // nullptr: empty space
    std::int32_t slot0, slot1;
    std::int32_t dropEvent;
  };
  const Case cases[] = {
      {"from one event object onto another", "INPUT_BUTTON_EVENT_3", "INPUT_BUTTON_EVENT_5", 20000005, 0, 5},
      {"picked up and put back", "INPUT_BUTTON_EVENT_3", "INPUT_BUTTON_EVENT_3", 20000003, 0, 3},
      {"the largest number consumers accept", nullptr, "INPUT_BUTTON_EVENT_64", 20000064, 0, 64},
      {"a number consumers ignore", nullptr, "INPUT_BUTTON_EVENT_65", 20000065, 0, -1},
      // Slot 1 is left over from an earlier drop; a release over an object clears both slots.
      {"a fixed button is no event", nullptr, "INPUT_BUTTON_OK", 0, 0, -1},
      {"a cell is no event", nullptr, "INPUT_BUTTON_CELL_12", 0, 0, -1},
      {"a plain room object", "INPUT_BUTTON_EVENT_3", "obj_table", 0, 0, -1},
      // Over empty space nothing is released onto: slot 0 keeps the 0 of the press, slot 1 stays.
      {"empty space", "INPUT_BUTTON_EVENT_3", nullptr, 0, 20000002, 2},
  };
  for (const auto& c : cases) {
    GrabRoom room;
    room.state().input_status_for_event = {20000001, 20000002};
    room.drag(c.from ? room.worldOf(c.from) : kEmpty, c.releaseOn ? room.worldOf(c.releaseOn) : kEmpty);
    EXPECT_EQ(room.state().input_status_for_event[0], c.slot0) << c.name;
    EXPECT_EQ(room.state().input_status_for_event[1], c.slot1) << c.name;
    EXPECT_EQ(InputGrabCode::dropEvent(room.world), c.dropEvent) << c.name;
  }
  // Over empty space with no earlier drop, the drop target reads -1.
  GrabRoom room;
  room.drag(room.worldOf("INPUT_BUTTON_EVENT_3"), kEmpty);
  EXPECT_EQ(room.state().input_status_for_event[0], 0);
  EXPECT_EQ(InputGrabCode::dropEvent(room.world), -1);
}

TEST(InputGrabCodeTest, AMalformedEventNameSetsNoDropTarget) {
  const char* names[] = {"INPUT_BUTTON_EVENT_", "INPUT_BUTTON_EVENT_x", "INPUT_BUTTON_EVENT_7b",
                         "INPUT_BUTTON_EVENT_2147483648", "INPUT_BUTTON_EVENT_2127483648"};
  for (const char* name : names) {
    GrabRoom room;
    room.state().input_status_for_event = {0, 20000002};
    GameObject& target = room.object("INPUT_BUTTON_EVENT_7");
    target.setName(name);
    room.drag(kEmpty, target.worldPosition().xy());
    EXPECT_EQ(room.state().input_status_for_event[0], 0) << name;
    EXPECT_EQ(room.state().input_status_for_event[1], 0) << name;
    EXPECT_EQ(InputGrabCode::dropEvent(room.world), -1) << name;
    EXPECT_TRUE(room.world.log().contains(name)) << "the authoring error names the object " << name;
  }
}

TEST(InputGrabCodeTest, CheckInputUpWritesTheSlotItIsGiven) {
  GrabRoom room;
  room.drag(kEmpty, room.worldOf("INPUT_BUTTON_EVENT_7"));
  room.grab().checkInputUp(1);
  EXPECT_EQ(room.state().input_status_for_event[0], 0);
  EXPECT_EQ(room.state().input_status_for_event[1], 20000007);
  EXPECT_EQ(InputGrabCode::dropEvent(room.world), 7);
  // The object released onto is gone: the rule then only clears.
  room.world.destroy(&room.object("INPUT_BUTTON_EVENT_7"));
  room.idle();
  room.grab().checkInputUp(0);
  EXPECT_EQ(room.state().input_status_for_event[0], 0);
  EXPECT_EQ(room.state().input_status_for_event[1], 0);
}

TEST(InputGrabCodeTest, TakeGrabZeroesEveryMatchingSlot) {
  struct Case {
    std::int32_t slot0, slot1, code;
    bool taken;
    std::int32_t after0, after1;
  };
  const Case cases[] = {
      {InputGrabCode::INPUT_UP, 0, InputGrabCode::INPUT_UP, true, 0, 0},
      {0, InputGrabCode::INPUT_UP, InputGrabCode::INPUT_UP, true, 0, 0},
      {InputGrabCode::INPUT_DOWN, InputGrabCode::INPUT_DOWN, InputGrabCode::INPUT_DOWN, true, 0, 0},
      {InputGrabCode::INPUT_DOWN, InputGrabCode::INPUT_UP, InputGrabCode::INPUT_DOWNING, false,
       InputGrabCode::INPUT_DOWN, InputGrabCode::INPUT_UP},
  };
  for (const auto& c : cases) {
    GrabRoom room;
    room.state().input_status = {c.slot0, c.slot1};
    EXPECT_EQ(InputGrabCode::takeGrab(room.world, c.code), c.taken) << c.slot0 << "," << c.slot1 << " take " << c.code;
    EXPECT_EQ(room.state().input_status[0], c.after0);
    EXPECT_EQ(room.state().input_status[1], c.after1);
  }
  // Through the frame loop: the release is taken once.
  GrabRoom room;
  room.drag(kEmpty, kEmpty);
  EXPECT_TRUE(InputGrabCode::takeGrab(room.world, InputGrabCode::INPUT_UP));
  EXPECT_FALSE(InputGrabCode::takeGrab(room.world, InputGrabCode::INPUT_UP));
}

TEST(InputGrabCodeTest, DropEventReadsTheLastSlotInRange) {
  struct Case {
    std::int32_t slot0, slot1, event;
  };
  const Case cases[] = {
      {0, 0, -1},
      {20000000, 0, 0},
      {20000064, 0, 64},
      {20000065, 0, -1},
      {19999999, 0, -1},
      {20000003, 20000009, 9},  // slot 1 wins
      {20000003, 20000065, 3},  // an out-of-range slot 1 does not
      {0, 20000005, 5},
  };
  for (const auto& c : cases) {
    GrabRoom room;
    room.state().input_status_for_event = {c.slot0, c.slot1};
    EXPECT_EQ(InputGrabCode::dropEvent(room.world), c.event) << c.slot0 << "," << c.slot1;
    // Reading consumes nothing.
    EXPECT_EQ(room.state().input_status_for_event[0], c.slot0);
    EXPECT_EQ(room.state().input_status_for_event[1], c.slot1);
  }
}

TEST(InputGrabCodeTest, ClearInputLeavesTheDropTarget) {
  GrabRoom room;
  auto& s = room.state();
  s.input_status = {InputGrabCode::INPUT_UP, InputGrabCode::INPUT_DOWN};
  s.input_status_for_event = {20000007, 20000002};
  InputGrabCode::clearInput(room.world);
  EXPECT_EQ(s.input_status[0], InputGrabCode::INPUT_NULL);
  EXPECT_EQ(s.input_status[1], InputGrabCode::INPUT_NULL);
  EXPECT_EQ(s.input_status_for_event[0], 20000007);
  EXPECT_EQ(s.input_status_for_event[1], 20000002);
}

TEST(InputGrabCodeTest, InSingleModeSlotOneIsEmptiedWhenItRepeatsSlotZero) {
  struct Case {
    const char* name;
    std::int32_t mode;
    bool touch;  // a press on empty space, else a frame without a touch
    std::int32_t slot0, slot1;
    std::int32_t expect1;
  };
  const Case cases[] = {
      {"single, slot 1 repeats the posted state", InputGrabCode::MODE_SINGLE, true, 0, InputGrabCode::INPUT_DOWN,
       InputGrabCode::INPUT_NULL},
      {"single, slot 1 holds another state", InputGrabCode::MODE_SINGLE, true, 0, InputGrabCode::INPUT_UP,
       InputGrabCode::INPUT_UP},
      {"single, no touch, equal slots", InputGrabCode::MODE_SINGLE, false, 3000, 3000, InputGrabCode::INPUT_NULL},
      {"double keeps a repeat", InputGrabCode::MODE_DOUBLE, true, 0, InputGrabCode::INPUT_DOWN,
       InputGrabCode::INPUT_DOWN},
      {"double, no touch, equal slots", InputGrabCode::MODE_DOUBLE, false, 3000, 3000, 3000},
  };
  for (const auto& c : cases) {
    GrabRoom room;
    InputGrabCode::setMode(room.world, c.mode);
    room.state().input_status = {c.slot0, c.slot1};
    if (c.touch) room.touch(TouchPhase::Began, kEmpty);
    else room.idle();
    EXPECT_EQ(room.state().input_status[1], c.expect1) << c.name;
  }
}

TEST(InputGrabCodeTest, SetModeSwitchesThePlatformsMultiTouch) {
  GrabRoom room([](World& w) { w.touches().setMultiTouchEnabled(true); });
  EXPECT_EQ(room.state().mode, InputGrabCode::MODE_SINGLE);
  EXPECT_FALSE(room.world.touches().multiTouchEnabled());
  struct Step {
    std::int32_t mode;
    bool multiTouch;
  };
  const Step steps[] = {{InputGrabCode::MODE_DOUBLE, true}, {42, true}, {InputGrabCode::MODE_SINGLE, false}, {42, false}};
  for (const auto& s : steps) {
    InputGrabCode::setMode(room.world, s.mode);
    EXPECT_EQ(room.state().mode, s.mode);
    EXPECT_EQ(room.world.touches().multiTouchEnabled(), s.multiTouch) << "after setMode(" << s.mode << ")";
  }
  // Each component keeps its own mode.
  EXPECT_EQ(InputCode::statics(room.world).mode, InputCode::MODE_SINGLE);
}

TEST(InputGrabCodeTest, ItRunsJustAfterTheButtonInputAndBeforeOtherComponents) {
  // The probe is made before the scene, so without the inputs' early order it would run first.
  GrabRoom room([](World& w) { w.createObject("Probe").add<SlotProbe>(); });
  auto& probe = *room.world.find("Probe")->get<SlotProbe>();
  room.touch(TouchPhase::Began, "INPUT_BUTTON_EVENT_7");
  EXPECT_EQ(probe.grab.back(), InputGrabCode::INPUT_DOWN);
  room.touch(TouchPhase::Ended, "INPUT_BUTTON_EVENT_7");
  EXPECT_EQ(probe.grab.back(), InputGrabCode::INPUT_UP);
  // Both components read the same touch in the same frame.
  EXPECT_EQ(probe.button.back(), 20000007);
  EXPECT_EQ(InputGrabCode::dropEvent(room.world), 7);
  EXPECT_EQ(room.grab().updateOrder(), InputCode().updateOrder() + 10);
}

TEST(InputGrabCodeTest, ADragTintsNothing) {
  GrabRoom room;
  room.world.find("System/InputCode")->get<InputCode>()->setEnabled(false);
  auto& sprite = *room.object("INPUT_BUTTON_EVENT_7").get<Sprite>();
  room.touch(TouchPhase::Began, "INPUT_BUTTON_EVENT_7");
  EXPECT_EQ(sprite.color, (Color{1, 1, 1, 1}));
  room.touch(TouchPhase::Ended, "INPUT_BUTTON_EVENT_7");
  EXPECT_EQ(sprite.color, (Color{1, 1, 1, 1}));
  EXPECT_EQ(InputGrabCode::dropEvent(room.world), 7);
  // Nor does it post button codes.
  EXPECT_EQ(InputCode::statics(room.world).input_status[0], InputCode::INPUT_NULL);
}

}  // namespace
}  // namespace escape
