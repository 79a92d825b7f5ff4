/*
 * Turns an operand such as "event:3" into a name or slot, finds the matching object in the live
 * scene and checks that a finger at the centre of its area would reach it. Parsing needs no world;
 * locating resolves the parsed target against the scene as it stands at the call, then hands the
 * screen point and the object found to the blocker check. Errors travel back as text, with an
 * empty string for success, and the out parameters are written only on success.
 */
#include "touch_target.h"

#include <charconv>
#include <cmath>

#include "ad_layout.h"
#include "camera.h"
#include "collider.h"
#include "game_object.h"
#include "physics.h"
#include "sprite.h"
#include "world.h"

namespace escape {

namespace {

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// True for empty text as well, so callers test for that separately.
bool allDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The world bounds of an object's live hit area, if it has one.
bool hitArea(const GameObject& o, Rect& out) {
  // The first enabled collider in component order decides; later ones are not looked at.
  for (std::size_t i = 0; i < o.componentCount(); ++i)
    if (auto* c = dynamic_cast<const Collider*>(o.component(i)); c && c->enabled()) {
      out = c->bounds();
      return true;
    }
  return false;
}

}  // namespace

std::string parseTarget(std::string_view s, bool quoted, Target& out) {
  Target t;
  t.text = std::string(s);
  if (s.empty()) return "must not be empty";
  // Quotes switch off the prefixes: a quoted "event:3" looks for an object of exactly that name.
  if (quoted) {
    t.name = t.text;
    out = std::move(t);
    return {};
  }
  if (s.starts_with("event:") || s.starts_with("cell:")) {
    const bool event = s.starts_with("event:");
    // 6 and 5 are the lengths of the two prefixes. The digits stay text, so leading zeros survive:
    // cell:03 becomes INPUT_BUTTON_CELL_03.
    const std::string_view digits = s.substr(event ? 6 : 5);
    if (digits.empty() || !allDigits(digits))
      return std::string(event ? "event:N" : "cell:N") + " needs a number N, got " + inQuotes(s);
    t.name = (event ? "INPUT_BUTTON_EVENT_" : "INPUT_BUTTON_CELL_") + std::string(digits);
  } else if (s.starts_with("slot:")) {
    const std::string_view digits = s.substr(5);
    int slot = -1;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), slot);
    // from_chars alone would take "-0" as slot 0 and stop quietly at the first non-digit of "3x";
    // a number too large for int shows up in ec. With five slots, "4" passes and "5" does not.
    if (digits.empty() || !allDigits(digits) || ec != std::errc() || end != digits.data() + digits.size() || slot < 0 ||
        slot >= kTargetSlots)
      return "slot:N needs a slot number 0 to " + std::to_string(kTargetSlots - 1) + ", got " + inQuotes(s);
    t.kind = Target::Kind::Slot;
    t.slot = slot;
  } else {
    t.name = t.text;
  }
  out = std::move(t);
  return {};
}

std::string touchBlocker(const World& world, Vec2 p, const GameObject* expected) {
  Camera* cam = world.mainCamera();
  if (!cam) return "no camera";
  return touchBlocker(world, *cam, p, expected);
}

std::string touchBlocker(const World& world, const Camera& camera, Vec2 p, const GameObject* expected) {
  const Camera* cam = &camera;
  Rect screen{0, 0, static_cast<float>(world.screenWidth()), static_cast<float>(world.screenHeight())};
  Rect view = cam->pixelRect();
  // NaN compares false with everything and would slip through the range tests, hence isfinite.
  // Right and bottom edges are outside: on a screen 100 wide, x = 99.5 is on it and x = 100 is
  // not.
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.x < screen.x || p.y < screen.y || p.x >= screen.w ||
      p.y >= screen.h || !view.contains(p))
    return "off screen";
  if (AdService* ads = world.services().ads; ads && adAt(ads->onScreen(), p)) return "covered by an ad";
  if (!expected) return {};
  // The same path a finger takes: screen point -> world point -> collider -> downward ray.
  Vec3 w = cam->screenToWorld({p.x, p.y, 0});
  Collider* at = overlapPoint(world, w.xy());
  Rect own;
  // A picture without a hit area of its own (an inventory slot, found by where it lies) only
  // needs nothing else over it.
  if (!at) return hitArea(*expected, own) ? "not hit at its centre" : std::string{};
  RayHit hit = raycast(world, w.xy(), {0, -1});
  // What the ray hits decides; the collider under the point stands in only when the ray hits
  // nothing.
  const GameObject* got = hit ? &hit.collider->object() : &at->object();
  if (got != expected) return "covered by " + got->name();
  return {};
}

std::string locateTarget(const World& world, const Target& t, const SlotPictures& slotPictures, TouchSpot& out) {
  Camera* cam = world.mainCamera();
  if (!cam) return "no camera in the scene";
  const GameObject* best = nullptr;
  Rect area;
  if (t.kind == Target::Kind::Slot) {
    if (!slotPictures) return "slot:" + std::to_string(t.slot) + " needs the game (no play screen here)";
    best = slotPictures(t.slot);
    if (!best || !best->activeInHierarchy() || best->destroyed())
      return "no picture of inventory slot " + std::to_string(t.slot) + " on screen";
    if (!hitArea(*best, area)) {
      auto* s = best->get<Sprite>();
      if (!s) return "inventory slot " + std::to_string(t.slot) + " has no hit area";
      area = s->worldRect();
    }
  } else {
    StackKey bestKey{};
    world.forEachLive([&](const GameObject& o, std::uint32_t index) {
      if (o.name() != t.name) return;
      Rect a;
      if (!hitArea(o, a)) return;
      StackKey k = stackKey(o, index);
      // The greatest stack key wins and a tie keeps the object met first. Testing best first lets
      // any key beat the initial one.
      if (!best || k > bestKey) {
        best = &o;
        bestKey = k;
        area = a;
      }
    });
    if (!best) return "no live object named " + inQuotes(t.name) + " with a hit area";
  }
  Vec2 centre = area.centre();
  TouchSpot spot;
  spot.object = best;
  spot.point = cam->worldToScreen({centre.x, centre.y, 0});
  spot.box = screenRectOf(*cam, area);
  // Being found is not enough: an object that is covered or off screen is reported as an error,
  // prefixed with the operand as written.
  std::string why = touchBlocker(world, spot.point, best);
  if (!why.empty()) return t.text + ": " + why;
  out = spot;
  return {};
}

}  // namespace escape
