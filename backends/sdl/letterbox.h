#pragma once
// The camera's viewport on the output in whole pixels, and the bars that cover the rest of the
// output (letterbox or pillarbox).
#include <vector>

#include "platform/math.h"

namespace escape {

// viewport (output pixels, possibly fractional) rounded to whole pixels and cut to the output of
// outputWidth x outputHeight pixels.
PixelRect viewportPixels(Rect viewport, int outputWidth, int outputHeight);

// The parts of the output outside the viewport: top, bottom, left, right, each only when it is
// not empty; none when the viewport covers the whole output.
std::vector<PixelRect> letterboxBars(Rect viewport, int outputWidth, int outputHeight);

}  // namespace escape
