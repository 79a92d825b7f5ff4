#pragma once
// Where the lines of a text go (platform/line_break.h says where they break): the block of lines is
// placed around its anchor point by the anchor (UpperLeft: the point is the block's top-left
// corner, MiddleCenter: its centre, ...), and each line is aligned left, centre or right inside
// the block. A line is fontPx tall and the next one starts fontPx * lineSpacing below it.
// Pixels, top-left origin.
#include <vector>

#include "platform/draw_list.h"
#include "platform/math.h"

namespace escape {

// The box of each line (its width as given, fontPx tall), in order.
std::vector<Rect> layoutLines(Vec2 anchorPoint, const std::vector<float>& lineWidths, float fontPx, float lineSpacing,
                              TextAnchor anchor, TextAlignment alignment);

}  // namespace escape
