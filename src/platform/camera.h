#pragma once
// An orthographic camera: it shows 2 * orthographicSize world units of height around its
// object's position, in the viewport (fractions 0 to 1 of the screen, origin bottom left).
// Screen points are pixels with the origin at the top left.
#include "component.h"
#include "math.h"

namespace escape {

class Camera : public Component {
 public:
  void load(Fields& fields) override;

  // The viewport in screen pixels, top-left origin.
  Rect pixelRect() const;
  // Width over height of the viewport in pixels.
  float aspect() const;
  // Half the visible width in world units.
  float halfWidth() const { return orthographicSize * aspect(); }
  Vec3 screenToWorld(Vec3 screen) const;
  Vec2 worldToScreen(Vec3 world) const;
  // World units to pixels (the same on both axes).
  float pixelsPerUnit() const;

  float orthographicSize = 8;   // half the visible height, world units
  Rect viewport{0, 0, 1, 1};    // fractions of the screen, origin bottom left
  Color backgroundColor{0, 0, 0, 1};
};

}  // namespace escape
