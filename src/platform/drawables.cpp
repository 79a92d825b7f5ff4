// Sprites, fill images and text labels: loading their fields and turning them into draw items.
#include <algorithm>
#include <cmath>

#include "camera.h"
#include "fields.h"
#include "fill_image.h"
#include "game_object.h"
#include "sprite.h"
#include "text_label.h"

namespace escape {

// First step of the three load() methods below. The current colour and order are passed as the
// fallback values.
void Drawable::loadCommon(Fields& f) {
  Component::load(f);
  color = f.getColor("color", color);
  order = f.getInt("order", order);
}

namespace {
// An object's place and scale in the world, worked out once for each item drawn.
struct Placement {
  // World values, not local ones.
  Vec3 position, scale;
};
Placement placementOf(const GameObject& obj) { return {obj.worldPosition(), obj.worldScale()}; }

// Gives the bottom-left corner and the size in world units. With position (10, 0), size (2, 1),
// pivot (0.25, 0) and scale (-1, 1), px becomes 0.75 and x = 10 - 0.75 * 2 = 8.5, so the rectangle
// spans 8.5 to 10.5.
Rect rectAt(const Placement& at, Vec2 size, Vec2 pivot) {
  const Vec3 p = at.position, s = at.scale;
  // Width and height stay positive for a mirrored object; the mirroring itself travels as flipX
  // and flipY, set in baseItem().
  float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
  // A mirrored picture turns about its pivot: the pivot's fraction counts from the other side.
  float px = s.x < 0 ? 1 - pivot.x : pivot.x, py = s.y < 0 ? 1 - pivot.y : pivot.y;
  return {p.x - px * w, p.y - py * h, w, h};
}
}  // namespace

Rect worldRectOf(const GameObject& obj, Vec2 size, Vec2 pivot) { return rectAt(placementOf(obj), size, pivot); }

// World y grows upwards and screen y downwards, so the top left corner comes from y + h. Starting
// from y would give a negative height.
Rect screenRectOf(const Camera& cam, Rect world) {
  Vec2 topLeft = cam.worldToScreen({world.x, world.y + world.h, 0});
  Vec2 bottomRight = cam.worldToScreen({world.x + world.w, world.y, 0});
  return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

namespace {
// Fills what sprites, fills and texts have in common. The other fields keep DrawItem's defaults
// until the calling draw() sets them, so a kind needs to write only its own.
DrawItem baseItem(const Drawable& d, DrawItem::Kind kind, std::uint32_t treeIndex, const Placement& at) {
  DrawItem it;
  it.kind = kind;
  it.object = d.object().id();
  it.color = d.color;
  it.order = d.order;
  it.depth = at.position.z;
  it.treeIndex = treeIndex;
  it.flipX = at.scale.x < 0;
  it.flipY = at.scale.y < 0;
  return it;
}
}  // namespace

// ---- Sprite

void Sprite::load(Fields& f) {
  loadCommon(f);
  picture = f.getString("picture", picture);
  size = f.getVec2("size", size);
  pivot = f.getVec2("pivot", pivot);
  if (f.has("border")) {
    // A single number applies to all four edges; otherwise four are read, in the order left, top,
    // right, bottom.
    const nlohmann::json* one = f.raw("border");
    std::vector<float> n;
    if (one->is_number()) n.assign(4, one->get<float>());
    else n = f.getNumbers("border", 4, 4);
    // Written as !(v >= 0) so that NaN is refused together with negative sizes; v < 0 would let it
    // through.
    if (std::any_of(n.begin(), n.end(), [](float v) { return !(v >= 0); }))
      f.fail("border", "expected sizes of 0 or more");
    border = {n[0], n[1], n[2], n[3]};
  }
}

Rect Sprite::worldRect() const { return worldRectOf(object(), size, pivot); }

void Sprite::draw(const Camera& cam, std::uint32_t treeIndex, std::vector<DrawItem>& out) const {
  // An invisible sprite adds no item at all, so the list can hold fewer items than there are live
  // sprites.
  if (picture.empty() || color.a <= 0) return;
  const Placement at = placementOf(object());
  DrawItem it = baseItem(*this, DrawItem::Kind::Sprite, treeIndex, at);
  it.picture = picture;
  // The rectangle reuses the placement that gave the item its depth and flips, so world position
  // and scale are worked out once per draw.
  it.rect = screenRectOf(cam, rectAt(at, size, pivot));
  it.border = border;
  out.push_back(std::move(it));
}

// ---- FillImage

void FillImage::load(Fields& f) {
  loadCommon(f);
  picture = f.getString("picture", picture);
  size = f.getVec2("size", size);
  pivot = f.getVec2("pivot", pivot);
  fillAmount = f.getFloat("fillAmount", fillAmount);
  // The fallback is a fixed word, not the member's current value as for the fields above, so data
  // without fillMethod selects Horizontal.
  std::string method = f.getString("fillMethod", "horizontal");
  if (method == "horizontal") fillMethod = FillMethod::Horizontal;
  else if (method == "vertical") fillMethod = FillMethod::Vertical;
  else f.fail("fillMethod", "expected \"horizontal\" or \"vertical\", got \"" + method + "\"");
}

void FillImage::draw(const Camera& cam, std::uint32_t treeIndex, std::vector<DrawItem>& out) const {
  if (picture.empty() || color.a <= 0) return;
  const Placement at = placementOf(object());
  DrawItem it = baseItem(*this, DrawItem::Kind::Fill, treeIndex, at);
  it.picture = picture;
  // Covers the whole picture whatever the fill; the shown part travels separately in it.fill.
  it.rect = screenRectOf(cam, rectAt(at, size, pivot));
  // Clamped in the item only: a fillAmount of 1.2 draws as 1, while the member keeps 1.2.
  it.fill = std::clamp(fillAmount, 0.0f, 1.0f);
  it.fillMethod = fillMethod;
  out.push_back(std::move(it));
}

// ---- TextLabel

namespace {
// Names must match exactly, including case; anything else, an empty name too, reaches fail().
TextAnchor anchorNamed(Fields& f, const std::string& s) {
  static constexpr std::pair<std::string_view, TextAnchor> names[] = {
      {"upper_left", TextAnchor::UpperLeft},     {"upper_center", TextAnchor::UpperCenter},
      {"upper_right", TextAnchor::UpperRight},   {"middle_left", TextAnchor::MiddleLeft},
      {"middle_center", TextAnchor::MiddleCenter}, {"middle_right", TextAnchor::MiddleRight},
      {"lower_left", TextAnchor::LowerLeft},     {"lower_center", TextAnchor::LowerCenter},
      {"lower_right", TextAnchor::LowerRight}};
  for (auto [n, a] : names)
    if (n == s) return a;
  f.fail("anchor", "unknown anchor \"" + s + "\" (upper_left ... lower_right)");
}
}  // namespace

void TextLabel::load(Fields& f) {
  loadCommon(f);
  text = f.getString("text", text);
  fontSize = f.getFloat("fontSize", fontSize);
  lineSpacing = f.getFloat("lineSpacing", lineSpacing);
  wrapWidth = f.getFloat("wrapWidth", wrapWidth);
  bold = f.getBool("bold", bold);
  // The has() test comes first because the empty fallback is not a valid anchor name; without the
  // field the anchor stays as it was.
  if (f.has("anchor")) anchor = anchorNamed(f, f.getString("anchor", ""));
  std::string align = f.getString("alignment", "center");
  if (align == "left") alignment = TextAlignment::Left;
  else if (align == "center") alignment = TextAlignment::Center;
  else if (align == "right") alignment = TextAlignment::Right;
  else f.fail("alignment", "expected \"left\", \"center\" or \"right\", got \"" + align + "\"");
}

void TextLabel::draw(const Camera& cam, std::uint32_t treeIndex, std::vector<DrawItem>& out) const {
  // A label cleared to an empty text disappears from the list until it gets text again.
  if (text.empty() || color.a <= 0) return;
  const Placement at = placementOf(object());
  DrawItem it = baseItem(*this, DrawItem::Kind::Text, treeIndex, at);
  it.text = text;
  // The text isn't measured here, so only its anchor point is converted and the rectangle has no
  // width or height.
  Vec2 anchorAt = cam.worldToScreen(at.position);
  it.rect = {anchorAt.x, anchorAt.y, 0, 0};
  // Line height follows the y scale and the wrap width below the x scale. A fontSize of 0.5 at
  // scale 2 with 40 pixels per unit gives 0.5 * 2 * 40 = 40 pixels.
  it.fontPx = fontSize * std::fabs(at.scale.y) * cam.pixelsPerUnit();
  it.lineSpacing = lineSpacing;
  it.wrapPx = wrapWidth * std::fabs(at.scale.x) * cam.pixelsPerUnit();
  it.bold = bold;
  it.anchor = anchor;
  it.alignment = alignment;
  out.push_back(std::move(it));
}

}  // namespace escape
