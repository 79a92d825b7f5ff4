/*
 * Converts between world units and screen pixels for an orthographic view. Both directions start
 * from pixelRect() and the object's current position, with nothing cached, so they follow a moved
 * camera or a resized screen.
 */
#include "camera.h"

#include <algorithm>

#include "fields.h"
#include "game_object.h"
#include "world.h"

namespace escape {

void Camera::load(Fields& f) {
  Component::load(f);
  orthographicSize = f.getFloat("orthographicSize", orthographicSize);
  if (orthographicSize <= 0) f.fail("orthographicSize", "must be greater than 0");
  if (f.has("viewport")) {
    const auto* v = f.raw("viewport");
    if (!v->is_array() || v->size() != 4 || !std::all_of(v->begin(), v->end(), [](const auto& e) { return e.is_number(); }))
      f.fail("viewport", "expected [x, y, width, height]");
    viewport = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(), (*v)[3].get<float>()};
  }
  backgroundColor = f.getColor("background", backgroundColor);
}

// On a 1000 x 500 screen, viewport {0, 0, 1, 0.5} gives y = (1 - 0 - 0.5) * 500 = 250, the lower
// half.
Rect Camera::pixelRect() const {
  float w = static_cast<float>(world().screenWidth()), h = static_cast<float>(world().screenHeight());
  // The viewport's origin is bottom left; pixels run from the top.
  return {viewport.x * w, (1 - viewport.y - viewport.h) * h, viewport.w * w, viewport.h * h};
}

float Camera::aspect() const {
  Rect r = pixelRect();
  // The fallback of 1 keeps halfWidth() finite for a viewport without height.
  return r.h > 0 ? r.w / r.h : 1;
}

float Camera::pixelsPerUnit() const {
  Rect r = pixelRect();
  return r.h / (2 * orthographicSize);
}

Vec3 Camera::screenToWorld(Vec3 s) const {
  Rect r = pixelRect();
  Vec3 c = object().worldPosition();
  // A viewport without width or height maps to the camera's centre on that axis instead of
  // dividing by zero.
  float nx = r.w > 0 ? (s.x - r.x) / r.w : 0.5f;  // 0..1 across the viewport
  float ny = r.h > 0 ? (s.y - r.y) / r.h : 0.5f;  // 0..1 down the viewport
  // World y runs upwards, so ny = 0, the top edge, lands orthographicSize above the centre.
  return {c.x + (nx - 0.5f) * 2 * halfWidth(), c.y + (0.5f - ny) * 2 * orthographicSize, s.z};
}

Vec2 Camera::worldToScreen(Vec3 p) const {
  Rect r = pixelRect();
  Vec3 c = object().worldPosition();
  float nx = (p.x - c.x) / (2 * halfWidth()) + 0.5f;
  float ny = 0.5f - (p.y - c.y) / (2 * orthographicSize);
  return {r.x + nx * r.w, r.y + ny * r.h};
}

}  // namespace escape
