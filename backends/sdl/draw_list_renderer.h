#pragma once
// Turns a frame into pixels on one SDL renderer (a window's, or the software renderer of a
// screenshot): black bars outside the camera's viewport, the clear colour inside it, the draw
// list's items in the order given (clipped to the viewport; sprites with a border drawn
// nine-slice), then the placeholder ads above everything. It never presents; whoever owns the renderer does.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/draw_list.h"
#include "sdl/font_finder.h"
#include "sdl/picture_cache.h"
#include "sdl/report.h"
#include "sdl/text_painter.h"

namespace escape {

class DrawListRenderer {
 public:
  // renderer must outlive this. Pictures come from assetsDir; texts use fonts; missing
  // pictures, fonts and the like go to report, once each.
  DrawListRenderer(SDL_Renderer* renderer, std::string assetsDir, FontFaces fonts, Report report);

  // Draws the whole frame over the renderer's output, whatever was there.
  void draw(const DrawList& list, const std::vector<AdOnScreen>& ads);
  // Lets go of the pictures and texts the last frame did not use (World::takeAssetReleaseRequest).
  void releaseUnused();
  // Lets go of every texture (the renderer lost its textures).
  void dropTextures();

  PictureCache& pictures() { return pictures_; }
  TextPainter& texts() { return texts_; }

 private:
  void drawSprite(const DrawItem& item);
  // Draws a sprite with a border nine-slice; false (nothing drawn) when its picture has no size.
  bool drawSliced(const DrawItem& item);
  void drawFill(const DrawItem& item);

  SDL_Renderer* renderer_;
  PictureCache pictures_;
  TextPainter texts_;
};

}  // namespace escape
