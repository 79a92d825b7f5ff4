#pragma once
// Fits the camera's viewport to a fixed aspect ratio (9 by 16, portrait, by default) with bars
// at the sides or at the top and bottom.
#include "platform/component.h"
#include "platform/math.h"

namespace escape {

class FixAspectFor3DCamera : public Component {
 public:
  void load(Fields& fields) override;
  // Creation step: sets the viewport of the camera on the same object.
  void awake() override;
  // A desktop window can be resized: the viewport follows the screen size when it changes.
  void lateUpdate() override;
  // The viewport (x, y, width, height in 0 to 1 units of the screen) for a width:height target.
  Rect calcAspect(float width, float height) const;

  float x_aspect = 9;
  float y_aspect = 16;

 private:
  void apply();
  int screenW_ = 0, screenH_ = 0;
};

}  // namespace escape
