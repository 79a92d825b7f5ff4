#pragma once
// Pins the draw order of the text on its object, every frame.
#include "platform/component.h"

namespace escape {

class setTextMeshSortingOrder : public Component {
 public:
  void load(Fields& fields) override;
  void update() override;

  int SortingOrder = 0;
};

}  // namespace escape
