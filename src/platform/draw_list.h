#pragma once
// What a frame shows, flattened: one item per live sprite, text and fill image, in drawing
// order (draw order, then depth from far to near, then tree order). Rectangles are screen
// pixels with the origin at the top left, as seen through the main camera. A backend only
// turns this list into pixels; tests read it to see what the player sees.
#include <cstdint>
#include <string>
#include <vector>

#include "math.h"
#include "object_id.h"

namespace escape {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class TextAlignment { Left, Center, Right };
enum class FillMethod { Horizontal, Vertical };

// The bands along a picture's edges that keep their proportions when the picture is drawn wider
// or taller than its own shape (nine-slice drawing): the corners keep their shape, the edges
// stretch along their length only, the middle fills the rest. In the picture's own units (an
// SVG's width and height), measured from each edge. All zero: the whole picture is stretched.
struct SliceBorder {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool any() const { return left > 0 || top > 0 || right > 0 || bottom > 0; }
  friend bool operator==(const SliceBorder&, const SliceBorder&) = default;
};

struct DrawItem {
  enum class Kind { Sprite, Text, Fill } kind = Kind::Sprite;
  ObjectId object;
  std::string picture;    // sprites and fills: asset path of the picture
  std::string text;       // texts
  Rect rect;              // sprites and fills: the whole picture; texts: the anchor point (w = h = 0)
  Color color;
  int order = 0;          // draw order
  float depth = 0;        // world z (larger is farther)
  std::uint32_t treeIndex = 0;
  bool flipX = false, flipY = false;
  float fill = 1;         // fills: the shown part, 0 to 1, from the left (or the bottom)
  FillMethod fillMethod = FillMethod::Horizontal;
  SliceBorder border;     // sprites: the picture's corners and edges (none: stretched whole)
  float fontPx = 0;       // texts: the height of a line in pixels
  float lineSpacing = 1;
  float wrapPx = 0;       // texts: break lines longer than this many pixels (0: only at "\n")
  bool bold = false;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  TextAlignment alignment = TextAlignment::Center;
  friend bool operator==(const DrawItem&, const DrawItem&) = default;
};

struct DrawList {
  Color clearColor{0, 0, 0, 1};
  Rect viewport;  // the camera's pixel rectangle; outside it the backend draws bars
  std::vector<DrawItem> items;
  friend bool operator==(const DrawList&, const DrawList&) = default;
};

}  // namespace escape
