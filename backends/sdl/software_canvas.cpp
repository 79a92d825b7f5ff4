/*
 * Pairs a memory surface with a software renderer that draws into it, and reads the result back as
 * single pixels or a PNG. Both ways of reading flush first, because SDL may still hold queued draw
 * commands.
 */
#include "sdl/software_canvas.h"

#include <SDL_image.h>

#include <stdexcept>

namespace escape {

SoftwareCanvas::SoftwareCanvas(int width, int height) : width_(width), height_(height) {
  if (width < 1 || height < 1)
    throw std::runtime_error("a canvas of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface_) throw std::runtime_error(std::string("cannot make a picture surface: ") + SDL_GetError());
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    // A constructor that throws never gets its destructor run, so the surface is freed by hand.
    SDL_FreeSurface(surface_);
    throw std::runtime_error(std::string("cannot make the software renderer: ") + SDL_GetError());
  }
}

SoftwareCanvas::~SoftwareCanvas() {
  // The renderer goes first, since it draws into the surface.
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
}

SoftwareCanvas::Rgba SoftwareCanvas::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  SDL_RenderFlush(renderer_);
  // Rows are pitch bytes apart, which may be more than four times the width.
  const auto* row = static_cast<const Uint8*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
  Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
  Rgba c;
  SDL_GetRGBA(value, surface_->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

std::string SoftwareCanvas::savePng(const std::string& path) const {
  SDL_RenderFlush(renderer_);
  if (IMG_SavePNG(surface_, path.c_str()) != 0) return "cannot write the screenshot " + path + ": " + IMG_GetError();
  return {};
}

}  // namespace escape
