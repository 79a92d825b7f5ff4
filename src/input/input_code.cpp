#include "input/input_code.h"

#include <string>
#include <string_view>

#include "input/numbered_name.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/sprite.h"
#include "platform/touch_input.h"

namespace escape {

namespace {

struct NamedCode {
  std::string_view name;
  std::int32_t code;
};

// The buttons whose release posts a code: the object's exact name and its code, in table order.
// INPUT_BUTTON_REVIEW_CLOSE has no object; INPUT_BUTTON_TOP and INPUT_BUTTON_UNDER post on press.
constexpr NamedCode kReleaseButtons[] = {
    {"INPUT_BUTTON_REVIEW", InputCode::INPUT_BUTTON_REVIEW},
    {"INPUT_BUTTON_SOUND_ON", InputCode::INPUT_BUTTON_SOUND_ON},
    {"INPUT_BUTTON_SOUND_OFF", InputCode::INPUT_BUTTON_SOUND_OFF},
    {"INPUT_BUTTON_START", InputCode::INPUT_BUTTON_START},
    {"INPUT_BUTTON_OK", InputCode::INPUT_BUTTON_OK},
    {"INPUT_BUTTON_INTRO", InputCode::INPUT_BUTTON_INTRO},
    {"INPUT_BUTTON_RETRY", InputCode::INPUT_BUTTON_RETRY},
    {"INPUT_BUTTON_CLOSE", InputCode::INPUT_BUTTON_CLOSE},
    {"INPUT_BUTTON_LEFT", InputCode::INPUT_BUTTON_LEFT},
    {"INPUT_BUTTON_RIGHT", InputCode::INPUT_BUTTON_RIGHT},
    {"INPUT_BUTTON_YES", InputCode::INPUT_BUTTON_YES},
    {"INPUT_BUTTON_NO", InputCode::INPUT_BUTTON_NO},
    {"INPUT_BUTTON_CONFIG", InputCode::INPUT_BUTTON_CONFIG},
    {"INPUT_BUTTON_HINT", InputCode::INPUT_BUTTON_HINT},
    {"INPUT_BUTTON_AD_CLOSE", InputCode::INPUT_BUTTON_AD_CLOSE},
    {"INPUT_BUTTON_SHARE", InputCode::INPUT_BUTTON_SHARE},
    {"INPUT_BUTTON_OSUSUME0", InputCode::INPUT_BUTTON_OSUSUME0},
    {"INPUT_BUTTON_OSUSUME1", InputCode::INPUT_BUTTON_OSUSUME1},
    {"INPUT_BUTTON_OSUSUME2", InputCode::INPUT_BUTTON_OSUSUME2},
    {"INPUT_BUTTON_OSUSUME3", InputCode::INPUT_BUTTON_OSUSUME3},
    {"INPUT_BUTTON_OSUSUME4", InputCode::INPUT_BUTTON_OSUSUME4},
    {"INPUT_BUTTON_PP", InputCode::INPUT_BUTTON_PP},
    {"INPUT_BUTTON_NETWORK_CLOSE", InputCode::INPUT_BUTTON_NETWORK_CLOSE},
    {"INPUT_BUTTON_STAGE", InputCode::INPUT_BUTTON_STAGE},
};

constexpr std::string_view kEventPrefix = "INPUT_BUTTON_EVENT_";
constexpr std::string_view kCellPrefix = "INPUT_BUTTON_CELL_";

constexpr Color kPressedColor{0.75f, 0.75f, 0.75f, 1};
constexpr Color kReleasedColor{1, 1, 1, 1};

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Tints the object's sprite; an object without one stays as it is.
void tint(GameObject& object, Color color) {
  if (auto* sprite = object.get<Sprite>()) sprite->color = color;
}

}  // namespace

// ---- class-level operations

void InputCode::setMode(World& world, std::int32_t mode_param) {
  if (mode_param == MODE_DOUBLE) world.touches().setMultiTouchEnabled(true);
  if (mode_param == MODE_SINGLE) world.touches().setMultiTouchEnabled(false);
  statics(world).mode = mode_param;
}

void InputCode::clearInput(World& world) {
  Statics& s = statics(world);
  s.input_status.fill(INPUT_NULL);
  s.input_down_status.fill(INPUT_NULL);
}

// ---- start-up and per-frame steps

void InputCode::start() {
  GameObject* cameraObject = world().find("System/Main Camera");
  Camera = cameraObject ? cameraObject->get<escape::Camera>() : nullptr;
  if (!Camera) world().fault("InputCode: no Camera on the scene object \"System/Main Camera\"");
  setMode(world(), MODE_SINGLE);
}

bool InputCode::hitTest(Vec2 screen) {
  // Without a camera (already reported in start) nothing can be hit.
  if (!Camera) {
    collition2D = {};
    return false;
  }
  tapPoint2D = Camera->screenToWorld({screen.x, screen.y, 0}).xy();
  collition2D = colliderAt(world(), tapPoint2D);
  if (!collition2D) return false;
  hit2D = rayDown(world(), tapPoint2D);
  return static_cast<bool>(hit2D);
}

GameObject* InputCode::pressedObject() const { return world().resolve(hitObject2D); }

void InputCode::releasePressed() {
  if (GameObject* pressed = pressedObject()) tint(*pressed, kReleasedColor);
  hitObject2D = {};
}

void InputCode::update() {
  World& w = world();
  Statics& s = statics(w);
  TouchInput& touches = w.touches();
  if (touches.touchCount() > 0) {
    const Touch& touch = touches.touch(0);
    switch (touch.phase) {
      case TouchPhase::Began: {
        s.input_status[0] = INPUT_DOWN;
        if (hitTest(touch.position)) {
          GameObject* hit = w.resolve(hit2D.object);  // just met, so live
          if (!hit) break;
          if (hit->name() == "INPUT_BUTTON_TOP") s.input_down_status[0] = INPUT_BUTTON_TOP;
          if (hit->name() == "INPUT_BUTTON_UNDER") s.input_down_status[0] = INPUT_BUTTON_UNDER;
          tint(*hit, kPressedColor);
          hitObject2D = hit->id();
          s.input_status[0] = INPUT_NULL;
        }
        break;
      }
      case TouchPhase::Moved: {
        s.input_status[0] = INPUT_DOWNING;
        // Over an object the press goes on, even when it is another object than the pressed one.
        if (hitTest(touch.position)) s.input_status[0] = INPUT_NULL;
        // Sliding onto empty space cancels the press.
        if (!collition2D && pressedObject()) releasePressed();
        break;
      }
      case TouchPhase::Ended: {
        s.input_status[0] = INPUT_UP;
        bool hit = hitTest(touch.position);
        if (hit && pressedObject()) {
          checkInputUp(0);
          releasePressed();
        }
        if (!collition2D && pressedObject()) releasePressed();
        break;
      }
      case TouchPhase::Stationary:
      case TouchPhase::Canceled:
        // A cancelled press stays tinted and remembered until the next release or slide off.
        s.input_status[0] = INPUT_NULL;
        break;
    }
  }
  if (s.mode == MODE_SINGLE && s.input_status[1] == s.input_status[0]) s.input_status[1] = INPUT_NULL;
}

// ---- the name rule

void InputCode::checkInputUp(int i) {
  World& w = world();
  auto& slots = statics(w).input_status;
  if (i < 0 || i >= static_cast<int>(slots.size())) return;
  auto& slot = slots[static_cast<std::size_t>(i)];
  GameObject* released = w.resolve(hit2D.object);
  GameObject* pressed = pressedObject();
  // An object gone since the hit test matches no name.
  const std::string none;
  const std::string& r = released ? released->name() : none;
  const std::string& p = pressed ? pressed->name() : none;

  // A press that began on one button and ends on another posts nothing.
  for (const auto& button : kReleaseButtons)
    if (r == button.name && p == button.name) slot = button.code;

  // Events and cells: the number comes from the object under the release point. A name without
  // a number after its last "_" is an authoring error and posts nothing.
  auto numbered = [&](std::string_view prefix, std::int32_t base) {
    if (!contains(r, prefix) || !contains(p, prefix)) return;
    if (auto code = numberedCode(r, base)) slot = *code;
    else w.log().write("InputCode: no number after the last \"_\" of \"" + r + "\"; nothing posted");
  };
  numbered(kEventPrefix, INPUT_BUTTON_EVENT_);
  numbered(kCellPrefix, INPUT_BUTTON_CELL_);
}

}  // namespace escape
