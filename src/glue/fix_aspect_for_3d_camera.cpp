/*
 * Sets the viewport in awake, and again in lateUpdate when the screen size differs from the one
 * apply last stored.
 */
#include "glue/fix_aspect_for_3d_camera.h"

#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace escape {

void FixAspectFor3DCamera::load(Fields& f) {
  Component::load(f);
  x_aspect = f.getFloat("x_aspect", x_aspect);
  y_aspect = f.getFloat("y_aspect", y_aspect);
  // A zero in either would lead to a division by zero in calcAspect.
  if (x_aspect <= 0 || y_aspect <= 0) f.fail(x_aspect <= 0 ? "x_aspect" : "y_aspect", "must be greater than 0");
}

void FixAspectFor3DCamera::awake() { apply(); }

void FixAspectFor3DCamera::lateUpdate() {
  if (world().screenWidth() != screenW_ || world().screenHeight() != screenH_) apply();
}

void FixAspectFor3DCamera::apply() {
  screenW_ = world().screenWidth();
  screenH_ = world().screenHeight();
  if (auto* cam = object().get<Camera>()) cam->viewport = calcAspect(x_aspect, y_aspect);
}

Rect FixAspectFor3DCamera::calcAspect(float width, float height) const {
  float screen = static_cast<float>(world().screenWidth()) / static_cast<float>(world().screenHeight());
  float r = screen / (width / height);
  // Screen narrower than the target: 1080 by 2400 against 9 by 16 gives r = 0.45 / 0.5625 = 0.8,
  // so full width, height 0.8, starting at y = 0.1.
  if (r < 1) return {0, (1 - r) * 0.5f, 1, r};
  // Screen as wide or wider: 1200 by 1600 gives r = 0.75 / 0.5625 = 1.333, so width 0.75, starting
  // at x = 0.125.
  return {(1 - 1 / r) * 0.5f, 0, 1 / r, 1};
}

}  // namespace escape
