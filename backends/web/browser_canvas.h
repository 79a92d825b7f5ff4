#pragma once
// Hands each frame to the page's Canvas2D drawing (canvas.js) as one packed buffer, and only
// when it differs from the frame drawn last: a still screen costs no packing, no call into the
// page and no drawing at all.
#include <cstdint>

#include "platform/draw_list.h"
#include "web/ad_overlay.h"
#include "web/frame_packer.h"
#include "web/screen_layout.h"

namespace escape {

class CanvasPresenter {
 public:
  // Draws list, with ads over it, laid out by layout, unless it is the frame drawn last; true
  // when it drew. Called once a frame after World::frame.
  bool present(const DrawList& list, const std::vector<AdBox>& ads, const ScreenLayout& layout);
  // Lets the page drop pictures and tinted copies the last frame did not use.
  void releaseUnused();
  // Frames handed to the page, and frames left out because nothing changed.
  std::uint64_t framesDrawn() const { return drawn_; }
  std::uint64_t framesSkipped() const { return skipped_; }

 private:
  FramePacker packer_;
  // The frame drawn last, as it was asked for.
  DrawList lastList_;
  std::vector<AdBox> lastAds_;
  ScreenLayout lastLayout_;
  bool drewOnce_ = false;
  std::uint64_t drawn_ = 0, skipped_ = 0;
};

}  // namespace escape
