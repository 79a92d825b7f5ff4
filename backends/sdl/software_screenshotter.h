#pragma once
// escape-headless's screenshots: the desktop's renderer on SDL's software renderer, over a
// picture of the world's screen size, saved as PNG. Needs no display. Pictures load from the
// world's assets folder; the fonts are looked up on the first screenshot.
#include <memory>
#include <optional>
#include <string>

#include "headless/screenshotter.h"
#include "sdl/draw_list_renderer.h"
#include "sdl/font_finder.h"
#include "sdl/report.h"
#include "sdl/software_canvas.h"

namespace escape {

class SoftwareScreenshotter : public Screenshotter {
 public:
  // Missing pictures and fonts go to report, once each.
  explicit SoftwareScreenshotter(Report report) : report_(std::move(report)) {}
  ~SoftwareScreenshotter() override;

  // Draws world's current draw list and the ads on screen, and writes it to path as PNG.
  std::string save(const World& world, const std::string& path) override;

 private:
  Report report_;
  std::optional<FontFaces> fonts_;
  std::string assetsDir_;
  std::unique_ptr<SoftwareCanvas> canvas_;
  std::unique_ptr<DrawListRenderer> renderer_;
};

}  // namespace escape
