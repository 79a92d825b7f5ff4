#pragma once
// The window as a frame target: frames are drawn by the draw-list renderer into the window's
// back buffer, the note over them, and shown with SDL_RenderPresent.
#include <SDL.h>

#include "sdl/draw_list_renderer.h"
#include "sdl/frame_presenter.h"
#include "sdl/screen_note.h"

namespace escape {

class WindowFrameTarget : public FrameTarget {
 public:
  // Both must outlive the target; drawer draws on renderer.
  WindowFrameTarget(SDL_Renderer* renderer, DrawListRenderer& drawer) : renderer_(renderer), drawer_(drawer) {}
  void draw(const FrameContent& frame) override {
    drawer_.draw(frame.drawList, frame.ads);
    drawNote(renderer_, drawer_.texts(), frame.note, frame.drawList.viewport);
  }
  void present() override { SDL_RenderPresent(renderer_); }

 private:
  SDL_Renderer* renderer_;
  DrawListRenderer& drawer_;
};

}  // namespace escape
