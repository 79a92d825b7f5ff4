#include "web/browser_canvas.h"

#include "web/browser_bridge.h"

namespace escape {

void CanvasPresenter::present(const DrawList& list, const std::vector<AdBox>& ads, const ScreenLayout& layout) {
  if (!packer_.pack(list, ads, layout)) {
    ++skipped_;
    return;
  }
  ++drawn_;
  const auto& words = packer_.packet();
  escape_web_present(words.data(), static_cast<int>(words.size()));
}

void CanvasPresenter::releaseUnused() { escape_web_canvas_release(); }

}  // namespace escape
