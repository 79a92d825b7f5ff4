// Button input through the real frame loop on a small room of named buttons: codes posted on
// release by the names of the pressed and the released object, touch states on empty space,
// the grey tint of a press, the press-time codes, the mode switch and the slot-1 rule.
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

constexpr Color kGrey{0.75f, 0.75f, 0.75f, 1};
constexpr Color kWhite{1, 1, 1, 1};
// A world point no collider of the room covers.
constexpr Vec2 kEmpty{0, -6};

// Reads input_status[0] in its own per-frame step, which runs at the default order.
class SlotProbe : public Component {
 public:
  void update() override { seen.push_back(InputCode::statics(world()).input_status[0]); }
  std::vector<std::int32_t> seen;
};

// The room of tests/fixtures/game/input, started, with touches given in world units.
struct InputRoom {
  // before: runs on the fresh world before the scene loads (objects made there come first).
  explicit InputRoom(void (*before)(World&) = nullptr)
      : world(WorldConfig{.assetsDir = std::string(ESCAPE_FIXTURES_DIR) + "/game/input/assets",
                          .screenWidth = 720, .screenHeight = 1280, .strict = true},
              services.bundle()) {
    world.registry().add<InputCode>("InputCode");
    world.registry().add<InputGrabCode>("InputGrabCode");
    if (before) before(world);
    if (!world.loadScene("scene")) throw std::runtime_error("the input fixture scene did not load");
    idle();  // start-up steps
  }

  InputCode::Statics& state() { return InputCode::statics(world); }
  InputCode& input() { return *world.find("System/InputCode")->get<InputCode>(); }
  GameObject& object(const std::string& name) {
    GameObject* o = world.find("Room/" + name);
    if (!o) throw std::runtime_error("no object Room/" + name + " in the input fixture");
    return *o;
  }
  Color colorOf(const std::string& name) { return object(name).get<Sprite>()->color; }
  Vec2 worldOf(const std::string& name) { return object(name).worldPosition().xy(); }

  // One frame with the first touch in phase at the world point p (converted to screen pixels).
  void touch(TouchPhase phase, Vec2 p) {
    Vec2 screen = world.find("System/Main Camera")->get<Camera>()->worldToScreen({p.x, p.y, 0});
    world.touches().setFrameTouches({Touch{0, phase, screen}});
    world.frame(1.0f / 60);
  }
  void touch(TouchPhase phase, const std::string& name) { touch(phase, worldOf(name)); }
  // One frame without a touch.
  void idle() { world.frame(1.0f / 60); }
  // Press on one object and release on another (or the same), one frame each.
  void tap(const std::string& pressOn, const std::string& releaseOn) {
    touch(TouchPhase::Began, pressOn);
    touch(TouchPhase::Ended, releaseOn);
  }

  Journal journal;
  OfflineServices services{journal};
  World world;
};

TEST(InputCodeTest, ATapPostsItsCodeOnReleaseWhileThePressShowsGrey) {
  InputRoom room;
  room.touch(TouchPhase::Began, "INPUT_BUTTON_START");
  EXPECT_EQ(room.state().input_status[0], InputCode::INPUT_NULL);
  EXPECT_EQ(room.colorOf("INPUT_BUTTON_START"), kGrey);
  EXPECT_EQ(room.colorOf("INPUT_BUTTON_OK"), kWhite);

  room.touch(TouchPhase::Stationary, "INPUT_BUTTON_START");
  EXPECT_EQ(room.state().input_status[0], InputCode::INPUT_NULL);
  EXPECT_EQ(room.colorOf("INPUT_BUTTON_START"), kGrey);

  room.touch(TouchPhase::Ended, "INPUT_BUTTON_START");
  EXPECT_EQ(room.state().input_status[0], 10000030);
  EXPECT_EQ(room.state().input_status[1], InputCode::INPUT_NULL);
  EXPECT_EQ(room.colorOf("INPUT_BUTTON_START"), kWhite);
  EXPECT_FALSE(room.input().hitObject2D);
}

TEST(InputCodeTest, TheCodeIsPostedBeforeOtherComponentsRunTheirFrame) {
  // The probe is made before the scene, so without the input's early order it would run first.
  InputRoom room([](World& w) { w.createObject("Probe").add<SlotProbe>(); });
  auto& probe = *room.world.find("Probe")->get<SlotProbe>();
  room.tap("INPUT_BUTTON_START", "INPUT_BUTTON_START");
  EXPECT_EQ(probe.seen.back(), InputCode::INPUT_BUTTON_START);
  EXPECT_LT(room.input().updateOrder(), InputGrabCode().updateOrder());
  EXPECT_LT(InputGrabCode().updateOrder(), probe.updateOrder());
}

TEST(InputCodeTest, TouchStatesOverEmptySpace) {
  struct Case {
    const char* name;
    std::vector<TouchPhase> phases;  // all at the empty point
    std::int32_t posted;
  };
  const Case cases[] = {
      {"a press on no object leaves INPUT_DOWN", {TouchPhase::Began}, InputCode::INPUT_DOWN},
      {"moving over no object", {TouchPhase::Began, TouchPhase::Moved}, InputCode::INPUT_DOWNING},
      {"a still finger", {TouchPhase::Began, TouchPhase::Stationary}, InputCode::INPUT_NULL},
      {"a release on no object", {TouchPhase::Began, TouchPhase::Ended}, InputCode::INPUT_UP},
      {"a cancelled touch", {TouchPhase::Began, TouchPhase::Canceled}, InputCode::INPUT_NULL},
  };
  for (const auto& c : cases) {
    InputRoom room;
    for (auto phase : c.phases) room.touch(phase, kEmpty);
    EXPECT_EQ(room.state().input_status[0], c.posted) << c.name;
    EXPECT_EQ(room.state().input_down_status[0], InputCode::INPUT_NULL) << c.name;
    EXPECT_FALSE(room.input().hitObject2D) << c.name;
  }
}

TEST(InputCodeTest, APressReleasedOnAnotherButtonPostsNothing) {
  InputRoom room;
  room.touch(TouchPhase::Began, "INPUT_BUTTON_OK");
  room.touch(TouchPhase::Moved, "INPUT_BUTTON_CLOSE");
  // Over a button the slot reads INPUT_NULL, and the press stays with the first one.
  EXPECT_EQ(room.state().input_status[0], InputCode::INPUT_NULL);
  EXPECT_EQ(room.colorOf("INPUT_BUTTON_OK"), kGrey);
  EXPECT_EQ(room.colorOf("INPUT_BUTTON_CLOSE"), kWhite);
  EXPECT_EQ(room.input().hitObject2D, room.object("INPUT_BUTTON_OK").id());

  room.touch(TouchPhase::Ended, "INPUT_BUTTON_CLOSE");
  EXPECT_EQ(room.state().input_status[0], InputCode::INPUT_UP);
  EXPECT_EQ(room.colorOf("INPUT_BUTTON_OK"), kWhite);
  EXPECT_FALSE(room.input().hitObject2D);
}

TEST(InputCodeTest, SlidingOntoEmptySpaceCancelsThePress) {
  InputRoom room;
  room.touch(TouchPhase::Began, "INPUT_BUTTON_OK");
  room.touch(TouchPhase::Moved, kEmpty);
  EXPECT_EQ(room.state().input_status[0], InputCode::INPUT_DOWNING);
  EXPECT_EQ(room.colorOf("INPUT_BUTTON_OK"), kWhite);
  EXPECT_FALSE(room.input().hitObject2D);

  room.touch(TouchPhase::Moved, "INPUT_BUTTON_OK");
  EXPECT_EQ(room.state().input_status[0], InputCode::INPUT_NULL);
  EXPECT_EQ(room.colorOf("INPUT_BUTTON_OK"), kWhite);  // not pressed again

  room.touch(TouchPhase::Ended, "INPUT_BUTTON_OK");
  EXPECT_EQ(room.state().input_status[0], InputCode::INPUT_UP);
}

TEST(InputCodeTest, AReleaseOnEmptySpaceRestoresTheTintAndPostsNothing) {
  InputRoom room;
  room.touch(TouchPhase::Began, "INPUT_BUTTON_OK");
  room.touch(TouchPhase::Ended, kEmpty);
  EXPECT_EQ(room.state().input_status[0], InputCode::INPUT_UP);
  EXPECT_EQ(room.colorOf("INPUT_BUTTON_OK"), kWhite);
  EXPECT_FALSE(room.input().hitObject2D);
}

TEST(InputCodeTest, ACancelledTouchKeepsThePressUntilTheNextRelease) {
  InputRoom room;
  room.touch(TouchPhase::Began, "INPUT_BUTTON_OK");
  room.touch(TouchPhase::Canceled, "INPUT_BUTTON_OK");
  EXPECT_EQ(room.state().input_status[0], InputCode::INPUT_NULL);
  EXPECT_EQ(room.colorOf("INPUT_BUTTON_OK"), kGrey);
  EXPECT_EQ(room.input().hitObject2D, room.object("INPUT_BUTTON_OK").id());

  // The next touch begins on empty space, so the remembered press is the one its release reads.
  room.touch(TouchPhase::Began, kEmpty);
  EXPECT_EQ(room.state().input_status[0], InputCode::INPUT_DOWN);
  EXPECT_EQ(room.colorOf("INPUT_BUTTON_OK"), kGrey);
  room.touch(TouchPhase::Ended, "INPUT_BUTTON_OK");
  EXPECT_EQ(room.state().input_status[0], InputCode::INPUT_BUTTON_OK);
  EXPECT_EQ(room.colorOf("INPUT_BUTTON_OK"), kWhite);
}

TEST(InputCodeTest, EventAndCellNumbersComeFromTheReleasedObject) {
  struct Case {
    const char* pressOn;
    const char* releaseOn;
    std::int32_t posted;
  };
  const Case cases[] = {
      {"INPUT_BUTTON_EVENT_3", "INPUT_BUTTON_EVENT_3", 20000003},
      {"INPUT_BUTTON_EVENT_3", "INPUT_BUTTON_EVENT_5", 20000005},
      // 64 is the largest number consumers accept; 65 is posted all the same and ignored there.
      {"INPUT_BUTTON_EVENT_64", "INPUT_BUTTON_EVENT_64", 20000064},
      {"INPUT_BUTTON_EVENT_65", "INPUT_BUTTON_EVENT_65", 20000065},
      {"INPUT_BUTTON_CELL_12", "INPUT_BUTTON_CELL_12", 40000012},
      // Pressed and released objects must both be events (or both cells).
      {"INPUT_BUTTON_EVENT_3", "INPUT_BUTTON_CELL_12", InputCode::INPUT_UP},
      {"INPUT_BUTTON_CELL_12", "INPUT_BUTTON_EVENT_5", InputCode::INPUT_UP},
      {"INPUT_BUTTON_OK", "INPUT_BUTTON_EVENT_5", InputCode::INPUT_UP},
      {"INPUT_BUTTON_EVENT_5", "INPUT_BUTTON_OK", InputCode::INPUT_UP},
      // Not a button: the release leaves INPUT_UP.
      {"obj_table", "obj_table", InputCode::INPUT_UP},
      {"INPUT_BUTTON_REVIEW_CLOSE", "INPUT_BUTTON_REVIEW_CLOSE", InputCode::INPUT_UP},
      // An object without a sprite is pressed and released all the same, untinted.
      {"INPUT_BUTTON_YES", "INPUT_BUTTON_YES", InputCode::INPUT_BUTTON_YES},
  };
  for (const auto& c : cases) {
    InputRoom room;
    room.tap(c.pressOn, c.releaseOn);
    EXPECT_EQ(room.state().input_status[0], c.posted) << c.pressOn << " -> " << c.releaseOn;
    EXPECT_FALSE(room.input().hitObject2D) << c.pressOn << " -> " << c.releaseOn;
  }
}

// Renaming an object changes what its taps post; each name here is given to "button" and tapped.
TEST(InputCodeTest, TheNameOfTheTappedObjectDecidesItsCode) {
  struct Case {
    std::string name;
    std::int32_t posted;
  };
  const std::vector<Case> cases = {
      {"INPUT_BUTTON_REVIEW", 10000000},
      {"INPUT_BUTTON_SOUND_ON", 10000010},
      {"INPUT_BUTTON_SOUND_OFF", 10000020},
      {"INPUT_BUTTON_START", 10000030},
      {"INPUT_BUTTON_OK", 10000050},
      {"INPUT_BUTTON_INTRO", 10000060},
      {"INPUT_BUTTON_RETRY", 10000070},
      {"INPUT_BUTTON_CLOSE", 10000080},
      {"INPUT_BUTTON_LEFT", 10000090},
      {"INPUT_BUTTON_RIGHT", 10000100},
      {"INPUT_BUTTON_YES", 10000140},
      {"INPUT_BUTTON_NO", 10000150},
      {"INPUT_BUTTON_CONFIG", 10000160},
      {"INPUT_BUTTON_HINT", 10000170},
      {"INPUT_BUTTON_AD_CLOSE", 10000180},
      {"INPUT_BUTTON_SHARE", 10000240},
      {"INPUT_BUTTON_OSUSUME0", 10000280},
      {"INPUT_BUTTON_OSUSUME1", 10000281},
      {"INPUT_BUTTON_OSUSUME2", 10000282},
      {"INPUT_BUTTON_OSUSUME3", 10000283},
      {"INPUT_BUTTON_OSUSUME4", 10000284},
      {"INPUT_BUTTON_PP", 10000300},
      {"INPUT_BUTTON_NETWORK_CLOSE", 10000310},
      {"INPUT_BUTTON_STAGE", 10000320},
      // Fixed names match exactly.
      {"INPUT_BUTTON_REVIEW_CLOSE", InputCode::INPUT_UP},
      {"input_button_ok", InputCode::INPUT_UP},
      {"INPUT_BUTTON_OK ", InputCode::INPUT_UP},
      {"INPUT_BUTTON_OK2", InputCode::INPUT_UP},
      // The press-time buttons post nothing on release.
      {"INPUT_BUTTON_TOP", InputCode::INPUT_UP},
      {"INPUT_BUTTON_UNDER", InputCode::INPUT_UP},
      // Event and cell prefixes count anywhere in the name; the number follows the last "_".
      {"INPUT_BUTTON_EVENT_0", 20000000},
      {"INPUT_BUTTON_EVENT_007", 20000007},
      {"anim_door_INPUT_BUTTON_EVENT_12", 20000012},
      {"INPUT_BUTTON_EVENT_door_9", 20000009},
      {"INPUT_BUTTON_CELL_3", 40000003},
      {"INPUT_BUTTON_CELL_64", 40000064},
      {"INPUT_BUTTON_EVENT_-1", 19999999},
      {"INPUT_BUTTON_EVENT_2127483647", 2147483647},
      // Malformed numbers are authoring errors: nothing is posted.
      {"INPUT_BUTTON_EVENT_", InputCode::INPUT_UP},
      {"INPUT_BUTTON_EVENT_x", InputCode::INPUT_UP},
      {"INPUT_BUTTON_EVENT_3a", InputCode::INPUT_UP},
      {"INPUT_BUTTON_EVENT_+3", InputCode::INPUT_UP},
      {"INPUT_BUTTON_EVENT_ 3", InputCode::INPUT_UP},
      {"INPUT_BUTTON_EVENT_3 ", InputCode::INPUT_UP},
      {"INPUT_BUTTON_EVENT_-", InputCode::INPUT_UP},
      {"INPUT_BUTTON_EVENT_2147483648", InputCode::INPUT_UP},   // n beyond 32 bits
      {"INPUT_BUTTON_EVENT_2127483648", InputCode::INPUT_UP},   // base + n beyond 32 bits
      {"INPUT_BUTTON_EVENT_99999999999999999999", InputCode::INPUT_UP},
      {"INPUT_BUTTON_CELL_", InputCode::INPUT_UP},
      {"INPUT_BUTTON_CELL_3.5", InputCode::INPUT_UP},
  };
  for (const auto& c : cases) {
    InputRoom room;
    GameObject& button = room.object("button");
    button.setName(c.name);
    Vec2 at = button.worldPosition().xy();
    room.touch(TouchPhase::Began, at);
    EXPECT_EQ(button.get<Sprite>()->color, kGrey) << '"' << c.name << '"';
    room.touch(TouchPhase::Ended, at);
    EXPECT_EQ(room.state().input_status[0], c.posted) << '"' << c.name << '"';
    EXPECT_EQ(button.get<Sprite>()->color, kWhite) << '"' << c.name << '"';
    // A malformed number is reported, naming the object.
    bool numbered = c.name.find("INPUT_BUTTON_EVENT_") != std::string::npos ||
                    c.name.find("INPUT_BUTTON_CELL_") != std::string::npos;
    EXPECT_EQ(room.world.log().contains(c.name), numbered && c.posted == InputCode::INPUT_UP) << '"' << c.name << '"';
  }
}

TEST(InputCodeTest, TopAndUnderPostAtThePressIntoTheDownSlots) {
  struct Case {
    const char* name;
    std::int32_t down;
  };
  const Case cases[] = {
      {"INPUT_BUTTON_TOP", 30000000},
      {"INPUT_BUTTON_UNDER", 30000010},
      {"INPUT_BUTTON_OK", InputCode::INPUT_NULL},
  };
  for (const auto& c : cases) {
    InputRoom room;
    room.touch(TouchPhase::Began, c.name);
    EXPECT_EQ(room.state().input_down_status[0], c.down) << c.name;
    EXPECT_EQ(room.state().input_down_status[1], InputCode::INPUT_NULL) << c.name;
    EXPECT_EQ(room.state().input_status[0], InputCode::INPUT_NULL) << c.name;
    EXPECT_EQ(room.colorOf(c.name), kGrey) << c.name;
    room.touch(TouchPhase::Ended, c.name);
    if (c.down != InputCode::INPUT_NULL) {
      EXPECT_EQ(room.state().input_status[0], InputCode::INPUT_UP) << c.name;
      // The down code stays posted until a consumer or clearInput takes it.
      EXPECT_EQ(room.state().input_down_status[0], c.down) << c.name;
    }
  }
  // A later press elsewhere leaves the down slot alone.
  InputRoom room;
  room.touch(TouchPhase::Began, "INPUT_BUTTON_TOP");
  room.touch(TouchPhase::Ended, "INPUT_BUTTON_TOP");
  room.touch(TouchPhase::Began, "INPUT_BUTTON_OK");
  EXPECT_EQ(room.state().input_down_status[0], InputCode::INPUT_BUTTON_TOP);
}

TEST(InputCodeTest, AFrameWithoutATouchWritesNothing) {
  InputRoom room;
  room.touch(TouchPhase::Began, "INPUT_BUTTON_OK");
  auto& s = room.state();
  s.input_status = {InputCode::INPUT_BUTTON_CLOSE, InputCode::INPUT_BUTTON_START};
  s.input_down_status = {InputCode::INPUT_BUTTON_TOP, InputCode::INPUT_BUTTON_UNDER};
  room.idle();
  room.idle();
  EXPECT_EQ(s.input_status[0], InputCode::INPUT_BUTTON_CLOSE);
  EXPECT_EQ(s.input_status[1], InputCode::INPUT_BUTTON_START);
  EXPECT_EQ(s.input_down_status[0], InputCode::INPUT_BUTTON_TOP);
  EXPECT_EQ(s.input_down_status[1], InputCode::INPUT_BUTTON_UNDER);
  EXPECT_EQ(room.colorOf("INPUT_BUTTON_OK"), kGrey);
  EXPECT_EQ(room.input().hitObject2D, room.object("INPUT_BUTTON_OK").id());
}

TEST(InputCodeTest, InSingleModeSlotOneIsEmptiedWhenItRepeatsSlotZero) {
  struct Case {
    const char* name;
    std::int32_t mode;
    bool touch;  // a release on "INPUT_BUTTON_OK", else a frame without a touch
    std::int32_t slot0, slot1;  // set before the frame (slot 0 is overwritten by a touch)
    std::int32_t expect1;
  };
  const Case cases[] = {
      {"single, slot 1 repeats the posted code", InputCode::MODE_SINGLE, true, 0, InputCode::INPUT_BUTTON_OK,
       InputCode::INPUT_NULL},
      {"single, slot 1 holds another code", InputCode::MODE_SINGLE, true, 0, InputCode::INPUT_BUTTON_CLOSE,
       InputCode::INPUT_BUTTON_CLOSE},
      {"single, no touch, equal slots", InputCode::MODE_SINGLE, false, 20000004, 20000004, InputCode::INPUT_NULL},
      {"single, no touch, different slots", InputCode::MODE_SINGLE, false, 20000004, 20000005, 20000005},
      {"double keeps a repeat", InputCode::MODE_DOUBLE, true, 0, InputCode::INPUT_BUTTON_OK,
       InputCode::INPUT_BUTTON_OK},
      {"double, no touch, equal slots", InputCode::MODE_DOUBLE, false, 20000004, 20000004, 20000004},
      {"another mode keeps a repeat", 7, false, 20000004, 20000004, 20000004},
  };
  for (const auto& c : cases) {
    InputRoom room;
    InputCode::setMode(room.world, c.mode);
    if (c.touch) room.touch(TouchPhase::Began, "INPUT_BUTTON_OK");
    room.state().input_status = {c.slot0, c.slot1};
    if (c.touch) {
      room.touch(TouchPhase::Ended, "INPUT_BUTTON_OK");
      EXPECT_EQ(room.state().input_status[0], InputCode::INPUT_BUTTON_OK) << c.name;
    } else {
      room.idle();
    }
    EXPECT_EQ(room.state().input_status[1], c.expect1) << c.name;
  }
}

TEST(InputCodeTest, SetModeSwitchesThePlatformsMultiTouch) {
  // The start-up step switches to one touch, whatever the platform had.
  InputRoom room([](World& w) { w.touches().setMultiTouchEnabled(true); });
  EXPECT_EQ(room.state().mode, InputCode::MODE_SINGLE);
  EXPECT_FALSE(room.world.touches().multiTouchEnabled());

  struct Step {
    std::int32_t mode;
    bool multiTouch;
  };
  const Step steps[] = {
      {InputCode::MODE_DOUBLE, true},
      {5, true},  // another value leaves the switch, but mode takes it
      {InputCode::MODE_SINGLE, false},
      {-1, false},
      {InputCode::MODE_DOUBLE, true},
  };
  for (const auto& s : steps) {
    InputCode::setMode(room.world, s.mode);
    EXPECT_EQ(room.state().mode, s.mode);
    EXPECT_EQ(room.world.touches().multiTouchEnabled(), s.multiTouch) << "after setMode(" << s.mode << ")";
  }
}

TEST(InputCodeTest, ClearInputEmptiesBothArrays) {
  InputRoom room;
  auto& s = room.state();
  s.input_status = {InputCode::INPUT_BUTTON_OK, 20000003};
  s.input_down_status = {InputCode::INPUT_BUTTON_TOP, InputCode::INPUT_BUTTON_UNDER};
  InputCode::clearInput(room.world);
  EXPECT_EQ(s.input_status[0], InputCode::INPUT_NULL);
  EXPECT_EQ(s.input_status[1], InputCode::INPUT_NULL);
  EXPECT_EQ(s.input_down_status[0], InputCode::INPUT_NULL);
  EXPECT_EQ(s.input_down_status[1], InputCode::INPUT_NULL);
}

TEST(InputCodeTest, APressedObjectDestroyedDuringThePressIsForgotten) {
  struct Case {
    const char* name;
    TouchPhase phase;
    const char* at;  // an object of the room; nullptr: empty space
    std::int32_t posted;
  };
  const Case cases[] = {
      {"released on another button", TouchPhase::Ended, "INPUT_BUTTON_CLOSE", InputCode::INPUT_UP},
      {"released on empty space", TouchPhase::Ended, nullptr, InputCode::INPUT_UP},
      {"slid onto another button", TouchPhase::Moved, "INPUT_BUTTON_CLOSE", InputCode::INPUT_NULL},
      {"slid onto empty space", TouchPhase::Moved, nullptr, InputCode::INPUT_DOWNING},
  };
  for (const auto& c : cases) {
    InputRoom room;
    Vec2 at = c.at ? room.worldOf(c.at) : kEmpty;
    room.touch(TouchPhase::Began, "INPUT_BUTTON_OK");
    room.world.destroy(&room.object("INPUT_BUTTON_OK"));
    room.touch(TouchPhase::Stationary, kEmpty);  // the object is removed at the end of this frame
    room.touch(c.phase, at);
    EXPECT_EQ(room.state().input_status[0], c.posted) << c.name;
    EXPECT_EQ(room.colorOf("INPUT_BUTTON_CLOSE"), kWhite) << c.name;
    // A release after that is an ordinary one.
    room.tap("INPUT_BUTTON_CLOSE", "INPUT_BUTTON_CLOSE");
    EXPECT_EQ(room.state().input_status[0], InputCode::INPUT_BUTTON_CLOSE) << c.name;
  }
}

}  // namespace
}  // namespace escape
