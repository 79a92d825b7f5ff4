/*
 * Loads a draw order and writes it to the label at each update, so a value set elsewhere lasts
 * only until then.
 */
#include "glue/set_text_mesh_sorting_order.h"

#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/text_label.h"

namespace escape {

void setTextMeshSortingOrder::load(Fields& f) {
  Component::load(f);
  SortingOrder = f.getInt("SortingOrder", SortingOrder);
}

void setTextMeshSortingOrder::update() {
  if (auto* t = object().get<TextLabel>()) t->order = SortingOrder;
}

}  // namespace escape
