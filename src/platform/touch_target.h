#pragma once
// What a finger aims at, named as scripts and test hooks name it, and where on the screen it has
// to land to touch it now. The headless runner and the web page's test hook both use this, so a
// target means the same thing everywhere and is found through the same hit tests as a finger.
#include <functional>
#include <string>
#include <string_view>

#include "math.h"

namespace escape {

class Camera;
class World;
class GameObject;

// What a target operand names. Resolved against the live scene on the frame it is used.
struct Target {
  enum class Kind {
    Name,  // the topmost live object with a hit area and exactly `name`
    Slot,  // the picture of inventory slot `slot`
  };
  Kind kind = Kind::Name;
  // Kind::Name: the object name to look for; `event:N` and `cell:N` are already expanded to
  // INPUT_BUTTON_EVENT_N and INPUT_BUTTON_CELL_N (N as written).
  std::string name;
  // Kind::Slot: inventory slot, 0 to kTargetSlots - 1.
  int slot = 0;
  // The operand as written (without quotes), for messages: "event:3", "slot:0".
  std::string text;

  friend bool operator==(const Target&, const Target&) = default;
};

// Inventory slots a `slot:N` target can name.
inline constexpr int kTargetSlots = 5;

// Reads a target as written: `event:N`, `cell:N`, `slot:N` or a plain object name; a quoted
// operand is always a plain name. Empty text is an error. Returns an error text naming the
// operand ("slot:N needs a slot number 0 to 4, got \"slot:5\""), or empty with out filled.
std::string parseTarget(std::string_view text, bool quoted, Target& out);

// Where a finger touches a found target, in screen pixels (top-left origin).
struct TouchSpot {
  const GameObject* object = nullptr;
  Vec2 point;  // the centre of its hit area
  Rect box;    // its hit area's bounds (the picture's, for a slot picture without one)
};

// The picture of an inventory slot on screen, or nullptr; asked for slot targets.
using SlotPictures = std::function<const GameObject*(int slot)>;

// Finds target in world and checks that a finger at the centre of its hit area would touch it
// now: on screen, not on an ad, not covered by another collider. slotPictures may be empty (no
// game: slot targets then fail saying so). Returns an error text ("no live object named \"X\"
// with a hit area", "event:3: covered by obj_mado"), or empty with out filled.
std::string locateTarget(const World& world, const Target& target, const SlotPictures& slotPictures,
                         TouchSpot& out);

// Why a touch at screen point p would not reach expected: "no camera", "off screen", "covered by
// an ad", "not hit at its centre", "covered by NAME"; empty when it would. With expected null,
// only that p is on screen and not on an ad.
std::string touchBlocker(const World& world, Vec2 p, const GameObject* expected);
// The same through a camera the caller already holds (a tool that tests many points).
std::string touchBlocker(const World& world, const Camera& camera, Vec2 p, const GameObject* expected);

}  // namespace escape
