#pragma once
// Button input: turns the first touch into input codes by the name of the object it presses and
// releases ("INPUT_BUTTON_OK", "INPUT_BUTTON_EVENT_12", "INPUT_BUTTON_CELL_3"). One component
// on the scene; it runs before every other per-frame update and posts into class-level slots
// that the hub and the screens read and zero. It also holds the one table of input codes.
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

class InputCode : public Component {
 public:
  static constexpr std::int32_t MODE_SINGLE = 0;     // one touch: platform multi-touch off
  static constexpr std::int32_t MODE_DOUBLE = 1000;  // two touches: platform multi-touch on
  static constexpr std::int32_t INPUT_NULL = 0;      // nothing posted
  static constexpr std::int32_t INPUT_DOWN = 1000;   // a touch began on no button
  static constexpr std::int32_t INPUT_DOWNING = 2000;  // a touch is moving over no button
  static constexpr std::int32_t INPUT_UP = 3000;     // a touch ended without producing a button code

  // Posted into input_status on release over an object of the same name (and pressed on it).
  static constexpr std::int32_t INPUT_BUTTON_REVIEW = 10000000;
  static constexpr std::int32_t INPUT_BUTTON_SOUND_ON = 10000010;
  static constexpr std::int32_t INPUT_BUTTON_SOUND_OFF = 10000020;
  static constexpr std::int32_t INPUT_BUTTON_START = 10000030;
  static constexpr std::int32_t INPUT_BUTTON_OK = 10000050;
  static constexpr std::int32_t INPUT_BUTTON_INTRO = 10000060;
  static constexpr std::int32_t INPUT_BUTTON_RETRY = 10000070;
  static constexpr std::int32_t INPUT_BUTTON_CLOSE = 10000080;
  static constexpr std::int32_t INPUT_BUTTON_LEFT = 10000090;
  static constexpr std::int32_t INPUT_BUTTON_RIGHT = 10000100;
  static constexpr std::int32_t INPUT_BUTTON_YES = 10000140;
  static constexpr std::int32_t INPUT_BUTTON_NO = 10000150;
  static constexpr std::int32_t INPUT_BUTTON_CONFIG = 10000160;
  static constexpr std::int32_t INPUT_BUTTON_HINT = 10000170;
  static constexpr std::int32_t INPUT_BUTTON_AD_CLOSE = 10000180;
  // No object name produces it; never posted.
  static constexpr std::int32_t INPUT_BUTTON_REVIEW_CLOSE = 10000190;
  static constexpr std::int32_t INPUT_BUTTON_SHARE = 10000240;
  static constexpr std::int32_t INPUT_BUTTON_OSUSUME0 = 10000280;
  static constexpr std::int32_t INPUT_BUTTON_OSUSUME1 = 10000281;
  static constexpr std::int32_t INPUT_BUTTON_OSUSUME2 = 10000282;
  static constexpr std::int32_t INPUT_BUTTON_OSUSUME3 = 10000283;
  static constexpr std::int32_t INPUT_BUTTON_OSUSUME4 = 10000284;
  static constexpr std::int32_t INPUT_BUTTON_PP = 10000300;
  static constexpr std::int32_t INPUT_BUTTON_NETWORK_CLOSE = 10000310;
  static constexpr std::int32_t INPUT_BUTTON_STAGE = 10000320;
  // Event code base: a name containing "INPUT_BUTTON_EVENT_" posts this + the number after its last "_".
  static constexpr std::int32_t INPUT_BUTTON_EVENT_ = 20000000;
  // The largest event number consumers accept.
  static constexpr std::int32_t INPUT_BUTTON_EVENT_MAX = 64;
  // Posted into input_down_status when a press begins on an object of that name.
  static constexpr std::int32_t INPUT_BUTTON_TOP = 30000000;
  static constexpr std::int32_t INPUT_BUTTON_UNDER = 30000010;
  // Cell code base: a name containing "INPUT_BUTTON_CELL_" posts this + the number after its last "_".
  static constexpr std::int32_t INPUT_BUTTON_CELL_ = 40000000;
  // The largest cell number consumers accept.
  static constexpr std::int32_t INPUT_BUTTON_CELL_MAX = 64;

  // Class-level state: one copy per world. Only slot 0 is written here; consumers treat both
  // slots alike, take a code by zeroing its slot, and clearInput empties both.
  struct Statics {
    std::int32_t mode = MODE_SINGLE;
    // The code posted per touch slot this frame: INPUT_NULL, a touch state or a button code.
    std::array<std::int32_t, 2> input_status{};
    // Codes posted the moment a press begins: INPUT_BUTTON_TOP or INPUT_BUTTON_UNDER.
    std::array<std::int32_t, 2> input_down_status{};
  };
  static Statics& statics(World& w) { return w.state<Statics>(); }

  // MODE_DOUBLE switches the platform's multi-touch on, MODE_SINGLE off, any other value leaves
  // the switch alone; mode takes mode_param in every case.
  static void setMode(World& world, std::int32_t mode_param);
  // Empties both slots of input_status and input_down_status. The hub calls it after each
  // screen controller's step.
  static void clearInput(World& world);

  // Finds the camera of "System/Main Camera" and switches to MODE_SINGLE.
  void start() override;
  // Reads the first touch of the frame by its phase and posts into slot 0 (see input_code.cpp).
  void update() override;
  // Before every other game component's per-frame step.
  int updateOrder() const override { return -200; }

  // On release: writes slot i of input_status from the names of the object under the release
  // point (hit2D) and of the pressed object (hitObject2D). Called by update with slot 0.
  virtual void checkInputUp(int i);

  // The camera that turns touch positions into world points; found in start, lives with the scene.
  escape::Camera* Camera = nullptr;
  // World point (world units) of the latest touch sample.
  Vec2 tapPoint2D;
  // The collider found at tapPoint2D by the latest hit test, or nothing.
  InputHit collition2D;
  // The first collider met by the latest downward ray from tapPoint2D, or nothing.
  InputHit hit2D;
  // The pressed object: tinted from the press until its release or a slide onto empty space.
  // No object when no press is under way; a destroyed object counts as none.
  ObjectId hitObject2D;

 private:
  // Converts screen (pixels, top-left origin) into tapPoint2D, then fills collition2D and, when
  // it found a collider, hit2D. True when both found one.
  bool hitTest(Vec2 screen);
  // The pressed object, or nullptr when none is pressed or it was destroyed.
  GameObject* pressedObject() const;
  // Gives the pressed object its colour back (when it still exists) and forgets it.
  void releasePressed();
};

}  // namespace escape
