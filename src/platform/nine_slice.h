#pragma once
// Where the nine pieces of a picture drawn nine-slice go, for every backend alike (the desktop's
// renderer and the page's canvas draw these pieces): its corners at one scale for both
// directions (the smaller of the two that take the picture to its drawn size), its edges
// stretched along their length only, its middle over the rest. Whole pixels on both sides, so
// neighbouring pieces meet without a gap or a seam.
#include <vector>

#include "draw_list.h"
#include "math.h"

namespace escape {

// One piece: the part of the picture's raster it copies and the output pixels it covers.
struct SlicePiece {
  PixelRect src, dst;
  friend bool operator==(const SlicePiece&, const SlicePiece&) = default;
};

// The scale at which the corners of a picture of natural size (its own units) are drawn in dst:
// the picture is rasterised whole at it, and the pieces are cut from that raster.
float sliceScale(Vec2 natural, Rect dst);

// The pieces of a picture of natural size, rasterised at raster pixels, drawn in dst with the
// given border (the picture's units). Borders wider than the picture are shrunk to fit, in
// proportion. Mirrored drawing puts each piece at its mirror image inside dst (the
// caller draws it flipped). Pieces of no area are left out; none for an empty dst or raster.
std::vector<SlicePiece> nineSlice(Rect dst, Vec2 natural, SliceBorder border, Vec2 raster, bool flipX, bool flipY);

}  // namespace escape
