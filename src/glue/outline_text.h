#pragma once
// A dark outline around a text: four copies of it behind, offset left, right, up and down, that
// follow every change of the text in the same frame. Outlined texts and their copies are pinned
// to draw order 0, so place them against what lies behind them by depth (z), not by draw order.
#include <array>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace escape {

class TextLabel;

class OutlineText : public Component {
 public:
  // Offset direction of each copy, times size; the z of 0.1 puts the copies just behind.
  static constexpr std::array<Vec3, 4> fontPositions = {Vec3{-1, 0, 0.1f}, Vec3{1, 0, 0.1f}, Vec3{0, 1, 0.1f},
                                                        Vec3{0, -1, 0.1f}};

  void load(Fields& fields) override;
  void start() override;
  void lateUpdate() override;

  // Makes the four copies as children of the base text's object.
  std::vector<TextLabel*> GenerateTextMeshes(TextLabel* base);
  // Copies what the base text shows onto a copy.
  static void UpdateFont(const TextLabel& base, TextLabel& copy);
  void Ondestroy();

  Color outlineColor{0, 0, 0, 1};
  float size = 0.1f;  // offset in local units
  std::vector<TextLabel*> textMeshes;
  TextLabel* baseTextMesh = nullptr;
};

}  // namespace escape
