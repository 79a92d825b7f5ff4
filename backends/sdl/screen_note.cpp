/*
 * Times, places and draws a short text panel. ScreenNote stores just the text and a start time,
 * and at derives the opacity from the clock it is given, so nothing needs ticking. It leaves the
 * box empty; placeNote can supply one, searching for a height clear of rectangles such as those
 * pressableBoxes gathers. drawNote calls placeNote itself when the box is empty.
 */
#include "sdl/screen_note.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/game_object.h"
#include "platform/world.h"
#include "sdl/primitives.h"

namespace escape {

namespace {

constexpr Color kPanel{0.08f, 0.086f, 0.133f, 0.92f};
constexpr Color kText{1, 1, 1, 1};
constexpr float kSteps = 16;

}  // namespace

void ScreenNote::show(std::string text, double now) {
  const bool up = at(now).opacity > 0;
  text_ = std::move(text);
  // Backdating by one fade puts at(now) exactly at full opacity, so a replacement skips the
  // fade-in.
  since_ = up ? now - kFadeSeconds : now;
  shown_ = true;
}

NoteOnScreen ScreenNote::at(double now) const {
  if (!shown_) return {};
  const double t = now - since_;
  double opacity = 0;
  if (t < 0) opacity = 0;
  else if (t < kFadeSeconds) opacity = t / kFadeSeconds;
  else if (t < kFadeSeconds + kShownSeconds) opacity = 1;
  else opacity = 1 - (t - kFadeSeconds - kShownSeconds) / kFadeSeconds;
  // At 0.1 s the opacity 0.4 becomes 6.4 steps, rounded to 6/16 = 0.375; anything below 1/32
  // rounds to nothing.
  const float stepped = std::round(static_cast<float>(std::clamp(opacity, 0.0, 1.0)) * kSteps) / kSteps;
  if (stepped <= 0) return {};
  return {text_, stepped};
}

namespace {

float overlap(Rect a, Rect b) {
  const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

Rect placeNote(const std::string& text, Rect viewport, const std::vector<Rect>& avoid) {
  const float px = viewport.w * 0.036f;
  const float lines = static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1);
  // In a viewport 1000 wide, one line gives px 36, h 45 + 50.4 = 95.4 and w 900.
  const float h = lines * px * 1.25f + px * 1.4f, w = viewport.w * 0.9f;
  const float x = viewport.x + (viewport.w - w) / 2;
  const float usual = viewport.y + viewport.h * 0.88f - h;
  auto covered = [&](float y) {
    float area = 0;
    for (const Rect& r : avoid) area += overlap({x, y, w, h}, r);
    return area;
  };
  // Heights from the usual one outwards, a hundredth of the viewport apart, then the top and the
  // bottom themselves.
  const float step = std::max(1.0f, viewport.h / 100), top = viewport.y, bottom = viewport.y + viewport.h - h;
  float best = usual, bestArea = covered(usual);
  auto consider = [&](float y) {
    // Once a clear height is found the rest are skipped, and the strict comparison below keeps the
    // nearer height on a tie, the upper one first.
    if (y < top || y > bottom || bestArea == 0) return;
    if (const float area = covered(y); area < bestArea) best = y, bestArea = area;
  };
  for (float d = step; bestArea > 0 && (usual - d >= top || usual + d <= bottom); d += step) {
    consider(usual - d);
    consider(usual + d);
  }
  // The steps can jump past the exact limits, so both are tried separately.
  consider(top);
  consider(bottom);
  return {x, best, w, h};
}

std::vector<Rect> pressableBoxes(const World& world, const std::vector<AdOnScreen>& ads) {
  std::vector<Rect> out;
  if (const Camera* camera = world.mainCamera())
    world.forEachLive([&](const GameObject& o, std::uint32_t) {
      if (o.name().rfind("INPUT_BUTTON_", 0) != 0) return;
      const Collider* c = o.get<Collider>();
      if (!c || !c->enabled()) return;
      const Rect b = c->bounds();
      const Vec2 a = camera->worldToScreen({b.x, b.y, 0}), z = camera->worldToScreen({b.x + b.w, b.y + b.h, 0});
      // The projected corners may swap order, as when world y runs up and pixels run down; min and
      // abs keep the size positive.
      out.push_back({std::min(a.x, z.x), std::min(a.y, z.y), std::abs(z.x - a.x), std::abs(z.y - a.y)});
    });
  for (const AdOnScreen& ad : ads) out.push_back(ad.rect);
  return out;
}

void drawNote(SDL_Renderer* renderer, TextPainter& texts, const NoteOnScreen& note, Rect viewport) {
  if (note.opacity <= 0 || note.text.empty() || viewport.w <= 0 || viewport.h <= 0) return;
  // Must match the factor in placeNote, or the text no longer fits its panel.
  const float px = viewport.w * 0.036f;
  const Rect box = note.box.w > 0 && note.box.h > 0 ? note.box : placeNote(note.text, viewport, {});
  Color panel = kPanel, text = kText;
  panel.a *= note.opacity;
  text.a *= note.opacity;
  fillRect(renderer, box, panel);
  texts.drawCentred(note.text, box, px, text, false);
}

}  // namespace escape
