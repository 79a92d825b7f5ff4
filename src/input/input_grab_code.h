#pragma once
// Grab input: the raw course of the first touch for dragging (where it began, where it is now)
// and, when it ends over an event object, that object's event number as the drop target. One
// component on the scene, run just after InputCode on the same touch; it posts no button codes
// and tints nothing. The play controller and the stage scripts read its class-level state.
#include <array>
#include <cstdint>

#include "input/input_hit.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object_id.h"
#include "platform/world.h"

namespace escape {

class Camera;
class GameObject;

class InputGrabCode : public Component {
 public:
  static constexpr std::int32_t MODE_SINGLE = 0;     // one touch: platform multi-touch off
  static constexpr std::int32_t MODE_DOUBLE = 1000;  // two touches: platform multi-touch on
  static constexpr std::int32_t INPUT_NULL = 0;      // nothing posted
  static constexpr std::int32_t INPUT_DOWN = 1000;   // the touch began this frame
  static constexpr std::int32_t INPUT_DOWNING = 2000;  // the touch moved this frame
  static constexpr std::int32_t INPUT_UP = 3000;     // the touch ended this frame
  // Drop target base: an object whose name contains "INPUT_BUTTON_EVENT_" sets this + its number.
  static constexpr std::int32_t INPUT_BUTTON_EVENT_ = 20000000;
  // The largest event number consumers accept.
  static constexpr std::int32_t INPUT_BUTTON_EVENT_MAX = 64;

  // Class-level state: one copy per world. Only slot 0 of each array is written by the touch.
  struct Statics {
    std::int32_t mode = MODE_SINGLE;
    // The touch state posted this frame: INPUT_NULL, INPUT_DOWN, INPUT_DOWNING or INPUT_UP.
    std::array<std::int32_t, 2> input_status{};
    // The drop target: INPUT_BUTTON_EVENT_ + n after a touch ended over event object n, else 0.
    // Reset when a touch begins; survives clearInput, so it stays readable until the next touch.
    std::array<std::int32_t, 2> input_status_for_event{};
    // World units: where the current or last touch began.
    std::array<float, 2> input_world_down_x{}, input_world_down_y{};
    // World units: where the touch was when it last began or moved.
    std::array<float, 2> input_world_now_x{}, input_world_now_y{};
  };
  static Statics& statics(World& w) { return w.state<Statics>(); }

  // MODE_DOUBLE switches the platform's multi-touch on, MODE_SINGLE off, any other value leaves
  // the switch alone; mode takes mode_param in every case.
  static void setMode(World& world, std::int32_t mode_param);
  // Empties both slots of input_status; leaves input_status_for_event alone. The hub calls it at
  // the end of every dispatch, right after InputCode::clearInput.
  static void clearInput(World& world);

  // For the hub's checkInputGrab: true when a slot of input_status holds code; every slot that
  // does is zeroed.
  static bool takeGrab(World& world, std::int32_t code);
  // For the hub's checkEventInputGrabForEvent: the event number n (0 to INPUT_BUTTON_EVENT_MAX)
  // of the last slot of input_status_for_event that holds a drop target (slot 1 wins), else -1.
  // Consumes nothing.
  static std::int32_t dropEvent(World& world);

  // Finds the camera of "System/Main Camera" and switches to MODE_SINGLE.
  void start() override;
  // Reads the first touch of the frame by its phase and posts into slot 0 (see input_grab_code.cpp).
  void update() override;
  // Just after InputCode (-200), before every other game component's per-frame step.
  int updateOrder() const override { return -190; }

  // The drop-target rule, on release over an object: empties both slots of
  // input_status_for_event, then writes slot i from the name of hitObject2D.
  virtual void checkInputUp(int i);

  // The camera that turns touch positions into world points; found in start, lives with the scene.
  escape::Camera* Camera = nullptr;
  // World point (world units) of the latest touch sample.
  Vec2 tapPoint2D;
  // The collider found at tapPoint2D by the latest sample, or nothing.
  InputHit collistion2D;
  // The first collider met by the latest downward ray (cast on release only), or nothing.
  InputHit hit2D;
  // The object under the latest release point; a destroyed object counts as none.
  ObjectId hitObject2D;

 private:
  // Converts screen (pixels, top-left origin) into tapPoint2D and fills collistion2D.
  void sample(Vec2 screen);
};

}  // namespace escape
