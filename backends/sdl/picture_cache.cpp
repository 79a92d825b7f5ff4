/*
 * Hands out textures by picture path and raster size, loading each on first request and keeping it
 * until it is trimmed or released. get() builds the key, stamps a found entry with the current
 * frame number and otherwise calls load(), which stamps the new one. beginFrame() advances that
 * number, and both it and releaseUnused() judge use by the stamp. Every removal goes through
 * drop(), which keeps the byte total in step with the map. Sizes and failures are remembered
 * separately, so dropping textures forgets neither.
 */
#include "sdl/picture_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace escape {

namespace {

constexpr int kMaxRaster = 8192;

bool isSvg(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".svg";
}

}  // namespace

int rasterSize(float px) {
  // Written as a negation so that NaN also gives 1.
  if (!(px > 1)) return 1;
  if (px >= static_cast<float>(kMaxRaster)) return kMaxRaster;
  const int n = static_cast<int>(std::ceil(px));
  // For 300.2 px, n is 301, the power of two below is 256 and the step 32, so the result is 320.
  // Below 16 the step is 1 and every whole size is its own.
  const unsigned below = std::bit_floor(static_cast<unsigned>(n));
  const int step = std::max(1, static_cast<int>(below / 8));
  return std::min((n + step - 1) / step * step, kMaxRaster);
}

PictureCache::PictureCache(SDL_Renderer* renderer, std::string assetsDir, Report report, std::size_t budgetBytes)
    : renderer_(renderer), assetsDir_(std::move(assetsDir)), report_(std::move(report)), budget_(budgetBytes) {}

PictureCache::~PictureCache() { clear(); }

void PictureCache::drop(std::map<Key, Entry>::iterator it) {
  SDL_DestroyTexture(it->second.texture);
  bytes_ -= it->second.bytes;
  entries_.erase(it);
}

SDL_Texture* PictureCache::load(const std::string& picture, int w, int h) {
  const std::string path = assetsDir_ + "/" + picture;
  SDL_Surface* surface = nullptr;
  // A width of 0 marks a bitmap key; an SVG's width comes from rasterSize() and is at least 1.
  if (w > 0) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (rw) {
      // SDL_image's SVG reader leaks what it parsed from a file that is no SVG at all, so
      // such a file is turned away first.
      if (IMG_isSVG(rw)) surface = IMG_LoadSizedSVG_RW(rw, w, h);
      else SDL_SetError("not an SVG picture");
      SDL_RWclose(rw);
    }
  } else {
    surface = IMG_Load(path.c_str());
  }
  if (!surface) {
    report_("picture " + path + " cannot be loaded (" + IMG_GetError() + "): a placeholder is drawn");
    missing_.insert(picture);
    return nullptr;
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  // Measured while the surface still exists, at four bytes a pixel whatever format the file had.
  const std::size_t size = static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 4;
  SDL_FreeSurface(surface);
  if (!texture) {
    report_("picture " + path + " cannot be made a texture (" + SDL_GetError() + "): a placeholder is drawn");
    missing_.insert(picture);
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  entries_[Key{picture, w, h}] = Entry{texture, size, frame_};
  bytes_ += size;
  return texture;
}

SDL_Texture* PictureCache::get(const std::string& picture, float w, float h) {
  if (picture.empty() || missing_.count(picture)) return nullptr;
  Key key{picture, 0, 0};
  // Only the lengths count, so a negative width or height shares the raster of the positive one.
  if (isSvg(picture)) key = Key{picture, rasterSize(std::fabs(w)), rasterSize(std::fabs(h))};
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.lastFrame = frame_;
    return it->second.texture;
  }
  return load(picture, std::get<1>(key), std::get<2>(key));
}

std::optional<Vec2> PictureCache::naturalSize(const std::string& picture) {
  // Asked before missing_, so a size once read is still given after a later texture load fails.
  if (auto it = natural_.find(picture); it != natural_.end()) return it->second;
  if (picture.empty() || missing_.count(picture)) return std::nullopt;
  const std::string path = assetsDir_ + "/" + picture;
  SDL_Surface* surface = nullptr;
  if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
    // An SVG is read at its own size (see load() on files that are no SVG).
    if (!isSvg(picture)) surface = IMG_Load_RW(rw, 0);
    else if (IMG_isSVG(rw)) surface = IMG_LoadSVG_RW(rw);
    else SDL_SetError("not an SVG picture");
    SDL_RWclose(rw);
  }
  if (!surface) {
    report_("picture " + path + " cannot be loaded (" + IMG_GetError() + "): a placeholder is drawn");
    missing_.insert(picture);
    return std::nullopt;
  }
  const Vec2 size{static_cast<float>(surface->w), static_cast<float>(surface->h)};
  SDL_FreeSurface(surface);
  natural_[picture] = size;
  return size;
}

void PictureCache::beginFrame() {
  ++frame_;
  if (bytes_ <= budget_) return;
  std::vector<std::map<Key, Entry>::iterator> byAge;
  for (auto it = entries_.begin(); it != entries_.end(); ++it) byAge.push_back(it);
  // No entry carries the new frame number yet, so trimming here cannot take a texture the coming
  // frame has already fetched. Erasing from a map leaves the other iterators in byAge valid.
  std::sort(byAge.begin(), byAge.end(), [](auto a, auto b) { return a->second.lastFrame < b->second.lastFrame; });
  for (auto it : byAge) {
    if (bytes_ <= budget_) break;
    drop(it);
  }
}

void PictureCache::releaseUnused() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // Taken before drop() erases the entry, which makes its own iterator invalid.
    auto next = std::next(it);
    if (it->second.lastFrame != frame_) drop(it);
    it = next;
  }
}

void PictureCache::clear() {
  while (!entries_.empty()) drop(entries_.begin());
}

}  // namespace escape
