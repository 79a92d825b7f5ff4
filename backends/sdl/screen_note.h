#pragma once
// A short note the desktop shows above the game and its ads (what a share did): it fades in,
// stays a moment and fades out by itself. It belongs to the backend, not to a screen of the game.
#include <SDL.h>

#include <string>

#include "platform/math.h"
#include "sdl/text_painter.h"

namespace escape {

// What the note shows in one frame: its lines ("\n" between them) and its opacity (0: nothing).
struct NoteOnScreen {
  std::string text;
  float opacity = 0;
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

// Draws note as light lines on a dark panel across the lower part of viewport (output pixels),
// above where the banner stands.
void drawNote(SDL_Renderer* renderer, TextPainter& texts, const NoteOnScreen& note, Rect viewport);

}  // namespace escape
