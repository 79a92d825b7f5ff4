#include "web/browser_canvas.h"

#include <emscripten/emscripten.h>

#include <string>

#include "platform/line_break.h"
#include "platform/nine_slice.h"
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

// ---- called by canvas.js

// The lines of text as platform/line_break.h breaks them at wrapPx (0: only at "\n"), measured
// in the font the page has set (escape_web_measure_text), joined by "\n" (valid until the next
// call).
extern "C" EMSCRIPTEN_KEEPALIVE const char* escape_web_break_lines(const char* text, float wrapPx) {
  static std::string joined;
  joined.clear();
  const auto width = [](std::string_view run) { return escape_web_measure_text(run.data(), static_cast<int>(run.size())); };
  bool first = true;
  for (std::string_view line : escape::breakLines(text ? text : "", wrapPx, width)) {
    if (!first) joined += '\n';
    joined += line;
    first = false;
  }
  return joined.c_str();
}

// The scale at which a picture of naturalW x naturalH units drawn w x h is rasterised for
// drawing nine-slice (platform/nine_slice.h).
extern "C" EMSCRIPTEN_KEEPALIVE float escape_web_slice_scale(float naturalW, float naturalH, float w, float h) {
  return escape::sliceScale({naturalW, naturalH}, {0, 0, w, h});
}

// The pieces of a picture drawn nine-slice at (x, y, w, h) (platform/nine_slice.h), from its
// raster of rasterW x rasterH pixels; flips: 1 mirrored across, 2 upside down. Returns the
// number of pieces followed by src x y w h, dst x y w h of each (valid until the next call).
extern "C" EMSCRIPTEN_KEEPALIVE const int* escape_web_nine_slice(float x, float y, float w, float h, float naturalW,
                                                               float naturalH, float left, float top, float right,
                                                               float bottom, float rasterW, float rasterH, int flips) {
  static int out[1 + 9 * 8];
  const auto pieces = escape::nineSlice({x, y, w, h}, {naturalW, naturalH}, {left, top, right, bottom},
                                        {rasterW, rasterH}, (flips & 1) != 0, (flips & 2) != 0);
  out[0] = static_cast<int>(pieces.size());
  int* at = out + 1;
  for (const auto& p : pieces)
    for (int v : {p.src.x, p.src.y, p.src.w, p.src.h, p.dst.x, p.dst.y, p.dst.w, p.dst.h}) *at++ = v;
  return out;
}
