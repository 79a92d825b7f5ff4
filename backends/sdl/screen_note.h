#pragma once
// A short note the desktop shows above the game and its ads (what a share did): it fades in,
// stays a moment and fades out by itself. It belongs to the backend, not to a screen of the game.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/math.h"
#include "sdl/text_painter.h"

namespace escape {

class World;

// What the note shows in one frame: its lines ("\n" between them), its opacity (0: nothing) and
// where it stands (output pixels; empty: its usual place, placeNote with nothing to avoid).
struct NoteOnScreen {
  std::string text;
  float opacity = 0;
  Rect box;
  friend bool operator==(const NoteOnScreen&, const NoteOnScreen&) = default;
};

class ScreenNote {
 public:
  static constexpr double kFadeSeconds = 0.25;  // to come in, and again to go
  static constexpr double kShownSeconds = 2.5;  // at full strength between

  // Shows text from now on (seconds of any steady clock); a note still up is replaced at once,
  // without fading in again.
  void show(std::string text, double now);
  // The note at now, its opacity in steps of 1/16 so that frames in between repeat exactly.
  NoteOnScreen at(double now) const;

 private:
  std::string text_;
  double since_ = 0;
  bool shown_ = false;
};

// Where a note of text stands in viewport (output pixels): a panel across the lower part, above
// where the banner stands, unless that covers one of avoid (what a player presses); then at the
// nearest height that covers none of them, and where every height covers one, at the height
// that covers the least of them.
Rect placeNote(const std::string& text, Rect viewport, const std::vector<Rect>& avoid);

// What a note must not cover, in output pixels: the hit area of every live button of world (an
// object named INPUT_BUTTON_... with a collider), through its main camera, and the ads.
std::vector<Rect> pressableBoxes(const World& world, const std::vector<AdOnScreen>& ads);

// Draws note as light lines on a dark panel at note.box (else at its usual place in viewport).
void drawNote(SDL_Renderer* renderer, TextPainter& texts, const NoteOnScreen& note, Rect viewport);

}  // namespace escape
