#include "nine_slice.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace escape {

namespace {

// Two bands that together are at most total long, shrunk in proportion when they are longer.
void fit(float& a, float& b, float total) {
  const float sum = a + b;
  if (sum > total && sum > 0) {
    a *= total / sum;
    b *= total / sum;
  }
}

// The four edges of the three bands along one direction, rounded to whole pixels in order.
std::array<int, 4> edges(float start, float length, float first, float last) {
  std::array<int, 4> e{static_cast<int>(std::lround(start)), static_cast<int>(std::lround(start + first)),
                       static_cast<int>(std::lround(start + length - last)),
                       static_cast<int>(std::lround(start + length))};
  e[2] = std::max(e[2], e[1]);
  return e;
}

}  // namespace

float sliceScale(Vec2 natural, Rect dst) {
  if (!(natural.x > 0) || !(natural.y > 0)) return 0;
  return std::min(std::fabs(dst.w) / natural.x, std::fabs(dst.h) / natural.y);
}

std::vector<SlicePiece> nineSlice(Rect dst, Vec2 natural, SliceBorder b, Vec2 raster, bool flipX, bool flipY) {
  std::vector<SlicePiece> pieces;
  const float w = std::fabs(dst.w), h = std::fabs(dst.h);
  if (!(w > 0) || !(h > 0) || !(raster.x >= 1) || !(raster.y >= 1) || !(natural.x > 0) || !(natural.y > 0))
    return pieces;
  fit(b.left, b.right, natural.x);
  fit(b.top, b.bottom, natural.y);
  const float s = sliceScale(natural, dst);
  // Borders that fit the picture fit dst too, since s takes the picture to at most dst's size.
  const float dl = b.left * s, dr = b.right * s, dt = b.top * s, db = b.bottom * s;
  const float kx = raster.x / natural.x, ky = raster.y / natural.y;
  const auto dx = edges(dst.x, w, dl, dr), dy = edges(dst.y, h, dt, db);
  const auto sx = edges(0, raster.x, b.left * kx, b.right * kx), sy = edges(0, raster.y, b.top * ky, b.bottom * ky);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      SlicePiece p{{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]},
                   {dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]}};
      if (p.src.w <= 0 || p.src.h <= 0 || p.dst.w <= 0 || p.dst.h <= 0) continue;
      if (flipX) p.dst.x = dx[0] + dx[3] - p.dst.x - p.dst.w;
      if (flipY) p.dst.y = dy[0] + dy[3] - p.dst.y - p.dst.h;
      pieces.push_back(p);
    }
  return pieces;
}

}  // namespace escape
