#pragma once
// A picture shown in part: the fill amount (0 to 1) from the left, or from the bottom.
#include <string>

#include "drawable.h"

namespace escape {

class FillImage : public Drawable {
 public:
  void load(Fields& fields) override;
  void draw(const Camera& cam, std::uint32_t treeIndex, std::vector<DrawItem>& out) const override;

  std::string picture;
  Vec2 size{1, 1};
  Vec2 pivot{0.5f, 0.5f};
  float fillAmount = 1;  // clamped to 0..1 when drawn
  FillMethod fillMethod = FillMethod::Horizontal;
};

}  // namespace escape
