/*
 * Follows the first touch from press to release and leaves its state, its world points and the
 * object it was dropped on in per-world slots. Each frame update maps the touch phase to a state
 * and lets sample find the world point; on release it goes on to a downward ray, whose object
 * checkInputUp turns into an event code. Readers then poll the slots: takeGrab consumes a state,
 * while dropEvent only looks. start has to run first, because sample finds nothing without the
 * camera.
 */
#include "input/input_grab_code.h"

#include <string>
#include <string_view>

#include "input/numbered_name.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/touch_input.h"

namespace escape {

namespace {
constexpr std::string_view kEventPrefix = "INPUT_BUTTON_EVENT_";
}  // namespace

// ---- class-level operations

void InputGrabCode::setMode(World& world, std::int32_t mode_param) {
  if (mode_param == MODE_DOUBLE) world.touches().setMultiTouchEnabled(true);
  if (mode_param == MODE_SINGLE) world.touches().setMultiTouchEnabled(false);
  statics(world).mode = mode_param;
}

void InputGrabCode::clearInput(World& world) { statics(world).input_status.fill(INPUT_NULL); }

bool InputGrabCode::takeGrab(World& world, std::int32_t code) {
  bool taken = false;
  // There is no early exit, so one call empties both slots when both hold the code.
  for (auto& slot : statics(world).input_status)
    if (slot == code) {
      slot = INPUT_NULL;
      taken = true;
    }
  return taken;
}

std::int32_t InputGrabCode::dropEvent(World& world) {
  std::int32_t event = -1;
  // A value of 20000012 gives 12. An empty slot fails the lower bound and 20000065 the upper one,
  // so neither changes the result.
  for (auto slot : statics(world).input_status_for_event)
    if (slot > INPUT_BUTTON_EVENT_ - 1 && slot <= INPUT_BUTTON_EVENT_ + INPUT_BUTTON_EVENT_MAX)
      event = slot - INPUT_BUTTON_EVENT_;
  return event;
}

// ---- start-up and per-frame steps

void InputGrabCode::start() {
  GameObject* cameraObject = world().find("System/Main Camera");
  Camera = cameraObject ? cameraObject->get<escape::Camera>() : nullptr;
  if (!Camera) world().fault("InputGrabCode: no Camera on the scene object \"System/Main Camera\"");
  setMode(world(), MODE_SINGLE);
}

void InputGrabCode::sample(Vec2 screen) {
  // Without a camera (already reported in start) the point stays and nothing is found.
  if (!Camera) {
    collistion2D = {};
    return;
  }
  tapPoint2D = Camera->screenToWorld({screen.x, screen.y, 0}).xy();
  collistion2D = colliderAt(world(), tapPoint2D);
}

void InputGrabCode::update() {
  World& w = world();
  Statics& s = statics(w);
  TouchInput& touches = w.touches();
  // With no touch nothing is posted, so slot 0 keeps its last state until clearInput or takeGrab
  // empties it.
  if (touches.touchCount() > 0) {
    const Touch& touch = touches.touch(0);
    switch (touch.phase) {
      case TouchPhase::Began:
        s.input_status[0] = INPUT_DOWN;
        sample(touch.position);
        // Both points start equal, so a drag measured between them begins at zero instead of at
        // the previous touch's end.
        s.input_world_down_x[0] = s.input_world_now_x[0] = tapPoint2D.x;
        s.input_world_down_y[0] = s.input_world_now_y[0] = tapPoint2D.y;
        s.input_status_for_event[0] = 0;
        break;
      case TouchPhase::Moved:
        s.input_status[0] = INPUT_DOWNING;
        sample(touch.position);
        s.input_world_now_x[0] = tapPoint2D.x;
        s.input_world_now_y[0] = tapPoint2D.y;
        break;
      case TouchPhase::Ended:
        // The now position keeps the last moved value.
        s.input_status[0] = INPUT_UP;
        sample(touch.position);
        // The ray has no length limit, so without this check a release over empty space would pick
        // up a collider further down. Such a release skips checkInputUp and leaves the target at
        // 0.
        if (collistion2D) {
          hit2D = rayDown(w, tapPoint2D);
          if (hit2D) {
            hitObject2D = hit2D.object;
            if (w.resolve(hitObject2D)) checkInputUp(0);
          }
        }
        break;
      case TouchPhase::Stationary:
      // A canceled touch posts no INPUT_UP and does not reach checkInputUp, so it sets no drop
      // target.
      case TouchPhase::Canceled:
        s.input_status[0] = INPUT_NULL;
        break;
    }
  }
  if (s.mode == MODE_SINGLE && s.input_status[1] == s.input_status[0]) s.input_status[1] = INPUT_NULL;
}

// ---- the drop-target rule

void InputGrabCode::checkInputUp(int i) {
  World& w = world();
  auto& slots = statics(w).input_status_for_event;
  // Emptied before the checks, so every early return below also drops the target of a former
  // release.
  slots.fill(0);
  if (i < 0 || i >= static_cast<int>(slots.size())) return;
  GameObject* target = w.resolve(hitObject2D);
  // The prefix may stand anywhere in the name, but the number is read after the last "_".
  if (!target || target->name().find(kEventPrefix) == std::string::npos) return;
  // A name without a number after its last "_" is an authoring error and sets no target.
  if (auto code = numberedCode(target->name(), INPUT_BUTTON_EVENT_)) slots[static_cast<std::size_t>(i)] = *code;
  else w.log().write("InputGrabCode: no number after the last \"_\" of \"" + target->name() + "\"; no drop target");
}

}  // namespace escape
