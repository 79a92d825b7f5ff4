/*
 * Works out a note's opacity from the time since it was shown, then draws it scaled to the
 * viewport. Nothing ticks: at() derives the whole fade from since_, so callers must pass times
 * from one clock.
 */
#include "sdl/screen_note.h"

#include <algorithm>
#include <cmath>

#include "sdl/primitives.h"

namespace escape {

namespace {

constexpr Color kPanel{0.08f, 0.086f, 0.133f, 0.92f};
constexpr Color kText{1, 1, 1, 1};
constexpr float kSteps = 16;

}  // namespace

void ScreenNote::show(std::string text, double now) {
  // Asked before since_ is overwritten, as it concerns the old note.
  const bool up = at(now).opacity > 0;
  text_ = std::move(text);
  // Backdating by the fade time puts the new text at full opacity at once.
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
  // An opacity of 0.4 becomes 6/16, or 0.375; anything under 1/32 rounds to nothing.
  const float stepped = std::round(static_cast<float>(std::clamp(opacity, 0.0, 1.0)) * kSteps) / kSteps;
  if (stepped <= 0) return {};
  return {text_, stepped};
}

void drawNote(SDL_Renderer* renderer, TextPainter& texts, const NoteOnScreen& note, Rect viewport) {
  if (note.opacity <= 0 || note.text.empty() || viewport.w <= 0 || viewport.h <= 0) return;
  const float px = viewport.w * 0.036f;
  const float lines = static_cast<float>(std::count(note.text.begin(), note.text.end(), '\n') + 1);
  // A viewport 1000 wide gives 36 px text and, for one line, a box 95.4 high.
  const float h = lines * px * 1.25f + px * 1.4f, w = viewport.w * 0.9f;
  const Rect box{viewport.x + (viewport.w - w) / 2, viewport.y + viewport.h * 0.88f - h, w, h};
  Color panel = kPanel, text = kText;
  panel.a *= note.opacity;
  text.a *= note.opacity;
  fillRect(renderer, box, panel);
  texts.drawCentred(note.text, box, px, text, false);
}

}  // namespace escape
