#pragma once
// A picture drawn at its object's position: size in world units (times the object's scale),
// pivot as a fraction of the size (0.5, 0.5 is the centre). Negative scale mirrors it.
#include <string>

#include "drawable.h"

namespace escape {

class Sprite : public Drawable {
 public:
  void load(Fields& fields) override;
  void draw(const Camera& cam, std::uint32_t treeIndex, std::vector<DrawItem>& out) const override;
  // The picture's rectangle in world units (x, y of the lower-left corner).
  Rect worldRect() const;

  std::string picture;  // asset path ("sprites/items/item3.svg"); empty draws nothing
  Vec2 size{1, 1};
  Vec2 pivot{0.5f, 0.5f};
  // Drawn nine-slice when set ("border": one number for every edge, or [left, top, right,
  // bottom] in the picture's own units): a button or panel drawn at another shape than its
  // picture's keeps even outlines and round corners.
  SliceBorder border;
};

// Shared by sprites and fills: a world rectangle turned into screen pixels through cam.
Rect screenRectOf(const Camera& cam, Rect world);
// The world rectangle of a picture of size and pivot on obj.
Rect worldRectOf(const GameObject& obj, Vec2 size, Vec2 pivot);

}  // namespace escape
