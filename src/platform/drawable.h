#pragma once
// A component that puts items into the draw list: sprites, texts, fill images.
#include <vector>

#include "component.h"
#include "draw_list.h"

namespace escape {

class Camera;

class Drawable : public Component {
 public:
  Drawable() { drawable_ = true; }
  // Appends this component's items, seen through cam; treeIndex is its object's place in tree order.
  virtual void draw(const Camera& cam, std::uint32_t treeIndex, std::vector<DrawItem>& out) const = 0;

  Color color;     // tint, multiplied into the picture; alpha included
  int order = 0;   // draw order: higher is drawn later (on top)

 protected:
  void loadCommon(Fields& fields);
};

}  // namespace escape
