#pragma once
// Where the lines of a text go. The text is split into lines at "\n"; the block of lines is
// placed around its anchor point by the anchor (UpperLeft: the point is the block's top-left
// corner, MiddleCenter: its centre, ...), and each line is aligned left, centre or right inside
// the block. A line is fontPx tall and the next one starts fontPx * lineSpacing below it.
// Pixels, top-left origin.
#include <string>
#include <vector>

#include "platform/draw_list.h"
#include "platform/math.h"

namespace escape {

// The lines of text ("a\nb" is two lines; a "\r" before a "\n" is dropped; "" is one empty line).
std::vector<std::string> splitLines(const std::string& text);

// The box of each line (its width as given, fontPx tall), in order.
std::vector<Rect> layoutLines(Vec2 anchorPoint, const std::vector<float>& lineWidths, float fontPx, float lineSpacing,
                              TextAnchor anchor, TextAlignment alignment);

}  // namespace escape
