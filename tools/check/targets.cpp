/*
 * Reads the tap targets out of a world's current frame and judges their fitness. captureTargets
 * projects each named object's collider to the screen, drops those a touch cannot get to, ties the
 * rest to a picture and notes which pairs overlap. targetFaults then works from that view alone,
 * so the world may have moved on by then. The view's page and how are left empty here; a caller
 * that wants them in the fault texts sets them between the two calls.
 */
#include "targets.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/game_object.h"
#include "platform/sprite.h"
#include "platform/touch_target.h"
#include "platform/world.h"

namespace escape {

namespace {

constexpr std::string_view kTargetPrefix = "INPUT_BUTTON_";

const Collider* liveCollider(const GameObject& o) {
  for (std::size_t i = 0; i < o.componentCount(); ++i)
    if (auto* c = dynamic_cast<const Collider*>(o.component(i)); c && c->enabled()) return c;
  return nullptr;
}

std::string scenePath(const GameObject& o) {
  std::string path = o.name();
  for (const GameObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

float area(Rect r) { return r.w > 0 && r.h > 0 ? r.w * r.h : 0; }

// Rectangles that lie apart or only touch come out with zero size, so callers test area() == 0 for
// "nothing in common".
Rect intersect(Rect a, Rect b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

// An empty side is ignored, not united: visibleBox starts from a zero box at 0,0, which would
// otherwise stretch every group to the screen's corner.
Rect unite(Rect a, Rect b) {
  if (area(a) == 0) return b;
  if (area(b) == 0) return a;
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// A sprite that puts something on the screen: a picture that is not a hit area's, not faded out.
bool drawsSomething(const GameObject& o, const Sprite*& out) {
  const Sprite* s = o.get<Sprite>();
  if (!s || !s->enabled() || s->picture.empty() || s->picture == kHitAreaPicture || s->color.a < 0.05f) return false;
  out = s;
  return true;
}

// The screen bounds of a picture inside view: its own sprite when it draws one (the pictures
// hung on it, a speech bubble, a key in a hole, are pictures of their own); else, for a group, what
// its shown subtree draws.
Rect visibleBox(const GameObject& o, const Camera& cam, Rect view) {
  Rect box{};
  if (!o.activeInHierarchy() || o.destroyed()) return box;
  if (const Sprite* s = nullptr; drawsSomething(o, s)) {
    // intersect would take a negative size for empty, so it is turned round first: x 300 with
    // width -80 becomes x 220 with width 80.
    Rect r = screenRectOf(cam, s->worldRect());
    // A mirrored sprite comes out with a negative width or height.
    if (r.w < 0) r = {r.x + r.w, r.y, -r.w, r.h};
    if (r.h < 0) r = {r.x, r.y + r.h, r.w, -r.h};
    return intersect(r, view);
  }
  for (std::size_t i = 0; i < o.childCount(); ++i) box = unite(box, visibleBox(*o.child(i), cam, view));
  return box;
}

// The picture target stands for, found as the header says; nullptr when none is shown.
const GameObject* pictureOf(const GameObject& target, const Collider& c, const Camera& cam, Rect view, std::string& tie) {
  // A collider with a standsFor list never falls back to a sprite. When none of its paths is shown
  // the result is nullptr but tie still says "standsFor", which targetFaults uses to word the
  // fault.
  if (!c.standsFor.empty()) {
    tie = "standsFor";
    for (const std::string& path : c.standsFor) {
      // A target at the root has no parent to search from, so its paths are looked up in the whole
      // world.
      const GameObject* o = target.parent() ? target.parent()->find(path) : target.world().find(path);
      if (o && o->activeInHierarchy() && !o->destroyed() && area(visibleBox(*o, cam, view)) > 0) return o;
    }
    return nullptr;
  }
  if (const Sprite* s = nullptr; drawsSomething(target, s)) {
    tie = "itself";
    return &target;
  }
  const Sprite* own = nullptr;
  if (const GameObject* p = target.parent(); p && drawsSomething(*p, own) && area(visibleBox(*p, cam, view)) > 0) {
    tie = "parent";
    return p;
  }
  return nullptr;
}

// The small term guards against binary rounding: 0.29 * 100 comes to just under 29 and floor alone
// would give 28.
std::string percent(double share) { return std::to_string(static_cast<int>(std::floor(share * 100 + 1e-6))) + " %"; }

}  // namespace

std::string pxText(Rect r) {
  std::ostringstream o;
  o << std::lround(r.x) << "," << std::lround(r.y) << " " << std::lround(r.w) << "x" << std::lround(r.h);
  return o.str();
}

// Rounding comes after the division, so 95 px, which is 47.5 dp, reads as 48.
std::string dpText(Rect r) {
  return pxText({r.x / kPxPerDp, r.y / kPxPerDp, r.w / kPxPerDp, r.h / kPxPerDp});
}

TargetView captureTargets(const World& world, std::string where) {
  TargetView v;
  v.where = std::move(where);
  const Camera* cam = world.mainCamera();
  // Without a main camera nothing can be placed on the screen, so the view returns with its name
  // and no targets.
  if (!cam) return v;
  const Rect view = intersect(cam->pixelRect(), {0, 0, static_cast<float>(world.screenWidth()),
                                                 static_cast<float>(world.screenHeight())});
  world.forEachLive([&](const GameObject& o, std::uint32_t) {
    if (!o.name().starts_with(kTargetPrefix)) return;
    const Collider* c = liveCollider(o);
    if (!c) return;
    Rect box = screenRectOf(*cam, c->bounds());
    if (box.h < 0) box = {box.x, box.y + box.h, box.w, -box.h};
    const Rect inView = intersect(box, view);
    if (area(inView) == 0) return;
    // Where a finger aims at the part in view: reached, or taken by another target (an overlap).
    const std::string why = touchBlocker(world, *cam, inView.centre(), &o);
    // why is empty when the touch reaches o. Any other blocker drops the target, but one covered
    // by another target stays listed, or the pair loop below could not report the overlap.
    if (!why.empty() && !why.starts_with("covered by " + std::string(kTargetPrefix))) return;
    TapTarget t;
    t.name = o.name();
    t.path = scenePath(o);
    t.box = box;
    if (const GameObject* pic = pictureOf(o, *c, *cam, view, t.tie)) {
      t.picture = scenePath(*pic);
      t.pictureBox = visibleBox(*pic, *cam, view);
      // pictureBox is already cut to the view, so only the visible part of the picture has to be
      // covered: a target over 100x70 of a visible 100x100 gives 0.7.
      t.cover = area(intersect(box, t.pictureBox)) / area(t.pictureBox);
    }
    v.targets.push_back(std::move(t));
  });
  // Runs once the list is complete, as overlaps hold indexes into it. With b starting after a,
  // each pair is met once and the earlier target comes first.
  for (std::size_t a = 0; a < v.targets.size(); ++a)
    for (std::size_t b = a + 1; b < v.targets.size(); ++b) {
      const Rect both = intersect(v.targets[a].box, v.targets[b].box);
      // Edges that meet, or miss by rounding, are no overlap.
      if (both.w > 0.5f && both.h > 0.5f) v.overlaps.push_back({a, b, both});
    }
  return v;
}

std::vector<TargetFault> targetFaults(const TargetView& v) {
  std::vector<TargetFault> out;
  const std::string at = v.page.empty() ? v.where : v.where + ", " + v.page;
  const std::string how = v.how.empty() ? "" : " (" + v.how + ")";
  for (const TapTarget& t : v.targets) {
    const float shortPx = std::min(t.box.w, t.box.h);
    // The slack of 0.01 dp lets a 96 px side pass despite float error, while 95 px (47.5 dp) is
    // still a fault.
    if (shortPx / kPxPerDp < kMinTargetDp - 0.01f)
      out.push_back({v.where, t.name, "size",
                     at + ": " + t.name + " is " + dpText(t.box) + " dp (" + pxText(t.box) + " px), under " +
                         std::to_string(static_cast<int>(kMinTargetDp)) + " dp on its short side" + how});
    // Picture and cover exclude each other: without a picture cover stays 0 and would be reported
    // a second time. A size fault can come on top of either.
    if (t.picture.empty())
      out.push_back({v.where, t.name, "picture",
                     at + ": " + t.name + " stands for no picture shown" +
                         (t.tie == "standsFor" ? " (none of its standsFor is shown)" : " (no standsFor, no sprite of its own or its parent's)") +
                         how});
    else if (t.cover < kMinCover - 1e-9)
      out.push_back({v.where, t.name, "cover",
                     at + ": " + t.name + " (" + pxText(t.box) + " px) covers " + percent(t.cover) + " of " + t.picture +
                         " (" + pxText(t.pictureBox) + " px), under " + percent(kMinCover) + how});
  }
  for (const TargetOverlap& o : v.overlaps) {
    const TapTarget& a = v.targets[o.a];
    const TapTarget& b = v.targets[o.b];
    // The other target's name is part of the rule, so a target that overlaps two others yields two
    // faults that can be excused separately.
    out.push_back({v.where, a.name, "overlap " + b.name,
                   at + ": " + a.name + " (" + pxText(a.box) + " px) and " + b.name + " (" + pxText(b.box) +
                       " px) overlap over " + pxText(o.box) + " px" + how});
  }
  return out;
}

}  // namespace escape
