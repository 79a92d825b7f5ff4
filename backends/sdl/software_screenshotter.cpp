/*
 * Keeps one canvas and its renderer between screenshots, so repeated saves at the same screen size
 * and assets folder reuse them. save() rebuilds the pair when either differs, then draws the
 * world's list with the ads and writes the picture.
 */
#include "sdl/software_screenshotter.h"

#include <stdexcept>

#include "platform/ads.h"
#include "platform/world.h"

namespace escape {

SoftwareScreenshotter::~SoftwareScreenshotter() {
  renderer_.reset();  // its textures belong to the canvas's renderer
  canvas_.reset();
}

std::string SoftwareScreenshotter::save(const World& world, const std::string& path) {
  const int w = world.screenWidth(), h = world.screenHeight();
  if (!fonts_) fonts_ = findJapaneseFonts(report_);
  if (!canvas_ || canvas_->width() != w || canvas_->height() != h || assetsDir_ != world.config().assetsDir) {
    renderer_.reset();
    canvas_.reset();
    try {
      canvas_ = std::make_unique<SoftwareCanvas>(w, h);
    } catch (const std::exception& e) {
      // canvas_ is still null here, so the next save tries to build it again.
      return std::string("screenshot ") + path + ": " + e.what();
    }
    assetsDir_ = world.config().assetsDir;
    renderer_ = std::make_unique<DrawListRenderer>(canvas_->renderer(), assetsDir_, *fonts_, report_);
  }
  std::vector<AdOnScreen> ads;
  if (const AdService* service = world.services().ads) ads = service->onScreen();
  renderer_->draw(world.drawList(), ads);
  return canvas_->savePng(path);
}

}  // namespace escape
