#pragma once
// An offscreen picture with SDL's software renderer drawing into it: no window, no display.
// Pixels are 8-bit RGBA; a frame drawn by DrawListRenderer leaves them opaque.
#include <SDL.h>

#include <string>

namespace escape {

class SoftwareCanvas {
 public:
  // One colour as stored, 0 to 255 a channel.
  struct Rgba {
    Uint8 r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(Rgba, Rgba) = default;
  };

  // A canvas of width x height pixels (each at least 1); throws std::runtime_error with SDL's
  // reason when it cannot be made.
  SoftwareCanvas(int width, int height);
  ~SoftwareCanvas();
  SoftwareCanvas(const SoftwareCanvas&) = delete;
  SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

  // The renderer that draws into the canvas; lives as long as the canvas.
  SDL_Renderer* renderer() const { return renderer_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The colour at (x, y), after everything drawn so far; (0, 0, 0, 0) outside the canvas.
  Rgba pixel(int x, int y) const;
  // Writes the picture to path as PNG; an error text naming path, or empty on success.
  std::string savePng(const std::string& path) const;

 private:
  int width_, height_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace escape
