/*
 * Works out line boxes by arithmetic alone, from widths measured elsewhere. The block is as wide
 * as its widest line; the anchor moves its top-left corner in two switches, one per axis, and the
 * alignment then shifts each line inside it.
 */
#include "sdl/text_layout.h"

#include <algorithm>

namespace escape {

std::vector<Rect> layoutLines(Vec2 at, const std::vector<float>& widths, float fontPx, float lineSpacing,
                              TextAnchor anchor, TextAlignment alignment) {
  std::vector<Rect> boxes;
  // Past this point there is at least one line, which max_element's dereference and size() - 1
  // both need.
  if (widths.empty()) return boxes;
  const float step = fontPx * lineSpacing;
  const float blockW = *std::max_element(widths.begin(), widths.end());
  // The last line adds no spacing: three lines at fontPx 20 and lineSpacing 1.5 give 20 + 2 * 30 =
  // 80.
  const float blockH = fontPx + step * static_cast<float>(widths.size() - 1);

  float left = at.x, top = at.y;
  switch (anchor) {
    case TextAnchor::UpperLeft: case TextAnchor::MiddleLeft: case TextAnchor::LowerLeft: break;
    case TextAnchor::UpperCenter: case TextAnchor::MiddleCenter: case TextAnchor::LowerCenter: left -= blockW / 2; break;
    case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: left -= blockW; break;
  }
  switch (anchor) {
    case TextAnchor::UpperLeft: case TextAnchor::UpperCenter: case TextAnchor::UpperRight: break;
    case TextAnchor::MiddleLeft: case TextAnchor::MiddleCenter: case TextAnchor::MiddleRight: top -= blockH / 2; break;
    case TextAnchor::LowerLeft: case TextAnchor::LowerCenter: case TextAnchor::LowerRight: top -= blockH; break;
  }
  for (std::size_t i = 0; i < widths.size(); ++i) {
    float x = left;
    if (alignment == TextAlignment::Center) x += (blockW - widths[i]) / 2;
    else if (alignment == TextAlignment::Right) x += blockW - widths[i];
    boxes.push_back({x, top + step * static_cast<float>(i), widths[i], fontPx});
  }
  return boxes;
}

}  // namespace escape
