#include "web/browser_canvas.h"

#include "web/browser_bridge.h"

namespace escape {

bool CanvasPresenter::present(const DrawList& list, const std::vector<AdBox>& ads, const ScreenLayout& layout) {
  if (drewOnce_ && list == lastList_ && ads == lastAds_ && layout == lastLayout_) {
    ++skipped_;
    return false;
  }
  drewOnce_ = true;
  lastList_ = list;
  lastAds_ = ads;
  lastLayout_ = layout;
  // A list can change only where the page does not look (an item's tree index or depth): the
  // packer finds that it packs to the frame drawn last.
  if (!packer_.pack(list, ads, layout)) {
    ++skipped_;
    return false;
  }
  ++drawn_;
  const auto& words = packer_.packet();
  escape_web_present(words.data(), static_cast<int>(words.size()));
  return true;
}

void CanvasPresenter::releaseUnused() { escape_web_canvas_release(); }

}  // namespace escape
