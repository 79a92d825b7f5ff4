/*
 * Draws an outline by keeping offset copies of a label in step with it. start finds the base label
 * and collects its copies, or makes them when there are none; lateUpdate then refreshes text,
 * colour and position of each copy. Without a base label, start leaves the list alone and
 * lateUpdate does nothing.
 */
#include "glue/outline_text.h"

#include <algorithm>

#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/text_label.h"
#include "platform/world.h"

namespace escape {

void OutlineText::load(Fields& f) {
  Component::load(f);
  outlineColor = f.getColor("outlineColor", outlineColor);
  size = f.getFloat("size", size);
}

void OutlineText::start() {
  baseTextMesh = object().get<TextLabel>();
  if (!baseTextMesh) return;
  baseTextMesh->order = 0;
  textMeshes.clear();
  // One label found among the first four children is enough to keep new copies from being made.
  for (std::size_t i = 0; i < object().childCount() && i < 4; ++i)
    if (auto* t = object().child(i)->get<TextLabel>()) textMeshes.push_back(t);
  if (textMeshes.empty()) textMeshes = GenerateTextMeshes(baseTextMesh);
}

std::vector<TextLabel*> OutlineText::GenerateTextMeshes(TextLabel* base) {
  std::vector<TextLabel*> out;
  GameObject& owner = base->object();
  for (std::size_t i = 0; i < fontPositions.size(); ++i) {
    GameObject& copy = world().createObject(owner.name() + " copy font", &owner);
    copy.setLocalScale({1, 1, 1});
    auto& label = copy.add<TextLabel>();
    UpdateFont(*base, label);
    out.push_back(&label);
  }
  return out;
}

// Colour and draw order are left out because lateUpdate sets both itself.
void OutlineText::UpdateFont(const TextLabel& base, TextLabel& copy) {
  copy.text = base.text;
  copy.alignment = base.alignment;
  copy.anchor = base.anchor;
  copy.fontSize = base.fontSize;
  copy.bold = base.bold;
  copy.lineSpacing = base.lineSpacing;
  copy.wrapWidth = base.wrapWidth;
}

void OutlineText::lateUpdate() {
  if (!baseTextMesh) return;
  for (std::size_t i = 0; i < textMeshes.size() && i < fontPositions.size(); ++i) {
    TextLabel& copy = *textMeshes[i];
    copy.order = 0;
    UpdateFont(*baseTextMesh, copy);
    copy.color = outlineColor;
    // Copy i takes offset i: with size 0.1, copy 0 sits at (-0.1, 0, 0.01).
    copy.object().setLocalPosition(fontPositions[i] * size);
  }
}

void OutlineText::Ondestroy() {
  for (auto* t : textMeshes) world().destroy(&t->object());
  // The list holds plain pointers, so it is emptied to keep lateUpdate from using destroyed
  // labels.
  textMeshes.clear();
}

}  // namespace escape
