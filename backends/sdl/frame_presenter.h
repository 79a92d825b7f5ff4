#pragma once
// Draws a frame only when it differs from the last one shown: the same draw list, the same ads,
// the same note and the same output size draw nothing and present nothing, so an idle screen costs next to
// no CPU while the world still runs its frames.
#include <vector>

#include "platform/ads.h"
#include "platform/draw_list.h"
#include "sdl/screen_note.h"

namespace escape {

// What a frame shows: the draw list, the ads over it, the backend's note above all, and the
// output's size in pixels.
struct FrameContent {
  DrawList drawList;
  std::vector<AdOnScreen> ads;
  NoteOnScreen note;
  int outputWidth = 0, outputHeight = 0;
};

// True when frame a shows what the given draw list, ads, output size and note would show.
bool sameFrame(const FrameContent& a, const DrawList& drawList, const std::vector<AdOnScreen>& ads, int outputWidth,
               int outputHeight, const NoteOnScreen& note = {});

// Where a frame goes: the window's renderer, a test's counter.
class FrameTarget {
 public:
  virtual ~FrameTarget() = default;
  // Draws frame into the back buffer.
  virtual void draw(const FrameContent& frame) = 0;
  // Shows what was drawn.
  virtual void present() = 0;
};

class FramePresenter {
 public:
  // target must outlive the presenter.
  explicit FramePresenter(FrameTarget& target) : target_(target) {}

  // Draws and presents the frame unless it is the one shown last; true when it did.
  bool show(const DrawList& drawList, const std::vector<AdOnScreen>& ads, int outputWidth, int outputHeight,
            const NoteOnScreen& note = {});
  // The next show draws whatever it gets (the window was exposed, the renderer lost its textures).
  void invalidate() { valid_ = false; }
  // Frames drawn and presented so far.
  long long shown() const { return shown_; }

 private:
  FrameTarget& target_;
  FrameContent last_;
  bool valid_ = false;
  long long shown_ = 0;
};

}  // namespace escape
