#pragma once
// The game's pictures as textures of one SDL renderer, made at the size they are drawn: an SVG
// is rasterised for that size (rounded up to a size step, so a picture that grows frame by frame
// is not rasterised every frame), other formats are loaded once and scaled. A picture that cannot
// be loaded is reported once and gives nullptr from then on (the caller draws a placeholder).
#include <SDL.h>

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "platform/math.h"
#include "sdl/report.h"

namespace escape {

// The raster size for drawing px pixels: px rounded up to a step of an eighth of the power of
// two below it (at least 1 pixel, at most 8192).
int rasterSize(float px);

class PictureCache {
 public:
  // Textures kept past this many bytes are let go, least recently used first (never one that
  // the frame being drawn uses).
  static constexpr std::size_t kDefaultBudget = 256u << 20;

  // renderer must outlive the cache. Pictures are read from assetsDir/<asset path>.
  PictureCache(SDL_Renderer* renderer, std::string assetsDir, Report report, std::size_t budgetBytes = kDefaultBudget);
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // The texture of picture (an asset path, "ui/panel.svg") to draw at w x h pixels, or nullptr
  // when it cannot be loaded. Valid until the next beginFrame, releaseUnused or clear.
  SDL_Texture* get(const std::string& picture, float w, float h);
  // The picture's own size (an SVG's width and height, a bitmap's pixels), or nothing when it
  // cannot be loaded. Read once; kept across clear().
  std::optional<Vec2> naturalSize(const std::string& picture);

  // Starts a drawn frame; trims the cache to its budget.
  void beginFrame();
  // Lets go every texture the frame just drawn did not use (World::takeAssetReleaseRequest).
  void releaseUnused();
  // Lets go every texture (the renderer lost them); missing pictures stay known as missing.
  void clear();
  // Textures held now.
  std::size_t size() const { return entries_.size(); }
  // Bytes of pixels held now (four a pixel).
  std::size_t bytes() const { return bytes_; }

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    std::size_t bytes = 0;
    long long lastFrame = 0;
  };
  using Key = std::tuple<std::string, int, int>;  // path, raster width, raster height (0, 0 for a bitmap)

  SDL_Texture* load(const std::string& picture, int w, int h);
  void drop(std::map<Key, Entry>::iterator it);

  SDL_Renderer* renderer_;
  std::string assetsDir_;
  ReportOnce report_;
  std::size_t budget_;
  std::map<Key, Entry> entries_;
  std::set<std::string> missing_;
  std::map<std::string, Vec2> natural_;
  std::size_t bytes_ = 0;
  long long frame_ = 0;
};

}  // namespace escape
