#pragma once
// A text label: its anchor point is the object's position; the string is laid out around it
// by anchor and alignment. fontSize is the height of a line in world units.
#include <string>

#include "drawable.h"

namespace escape {

class TextLabel : public Drawable {
 public:
  void load(Fields& fields) override;
  void draw(const Camera& cam, std::uint32_t treeIndex, std::vector<DrawItem>& out) const override;

  std::string text;
  float fontSize = 0.5f;
  float lineSpacing = 1;
  // Lines longer than this (world units) break onto the next line; 0: only at "\n".
  float wrapWidth = 0;
  bool bold = false;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  TextAlignment alignment = TextAlignment::Center;
};

}  // namespace escape
