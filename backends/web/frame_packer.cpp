/*
 * Flattens the draw list, ad boxes and letterbox into words and tells whether they differ from the
 * previous frame. Items are built first, because numbering their strings fills fresh_, which is
 * then written between header and items. numbers_ mirrors what the page has been told, so a packet
 * reported as changed has to reach the page, or later frames refer to strings it never got.
 */
#include "web/frame_packer.h"

#include <cstring>

namespace escape {

namespace {
std::uint32_t f32(float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

void putRect(std::vector<std::uint32_t>& out, Rect r) {
  out.insert(out.end(), {f32(r.x), f32(r.y), f32(r.w), f32(r.h)});
}

Rect shifted(Rect r, const Rect& by) { return {r.x + by.x, r.y + by.y, r.w, r.h}; }

std::uint32_t kindCode(DrawItem::Kind k) {
  switch (k) {
    case DrawItem::Kind::Sprite: return 0;
    case DrawItem::Kind::Text: return 1;
    case DrawItem::Kind::Fill: return 2;
  }
  return 0;
}

std::uint32_t flagsOf(const DrawItem& it) {
  std::uint32_t f = 0;
  if (it.flipX) f |= 1;
  if (it.flipY) f |= 2;
  if (it.bold) f |= 4;
  if (it.fillMethod == FillMethod::Vertical) f |= 8;
  // The anchor (0 to 8) fills bits 4 to 7 and the alignment starts at bit 8: flipX, anchor 4 and
  // alignment 1 give 1 + 64 + 256 = 321.
  f |= static_cast<std::uint32_t>(it.anchor) << 4;
  f |= static_cast<std::uint32_t>(it.alignment) << 8;
  return f;
}
}  // namespace

std::uint32_t FramePacker::numberOf(const std::string& s) {
  // The map's size before insertion is the next number, counting from 0. fresh_ can point at the
  // keys because they stay put when the map rehashes.
  auto [it, added] = numbers_.try_emplace(s, static_cast<std::uint32_t>(numbers_.size()));
  if (added) fresh_.push_back(&it->first);
  return it->second;
}

bool FramePacker::pack(const DrawList& list, const std::vector<AdBox>& ads, const ScreenLayout& layout) {
  std::uint32_t flags = 0;
  // Checked only between frames: clearing midway would give two strings of one frame the same
  // number. A single frame may therefore go past the limit.
  if (numbers_.size() > kMaxStrings) {
    numbers_.clear();
    flags |= 1;
  }
  fresh_.clear();

  std::vector<std::uint32_t> items;
  items.reserve(list.items.size() * kItemWords);
  for (const DrawItem& it : list.items) {
    items.push_back(kindCode(it.kind));
    items.push_back(numberOf(it.kind == DrawItem::Kind::Text ? it.text : it.picture));
    putRect(items, shifted(it.rect, layout.game));
    items.insert(items.end(), {f32(it.color.r), f32(it.color.g), f32(it.color.b), f32(it.color.a), flagsOf(it),
                               f32(it.fill), f32(it.fontPx), f32(it.lineSpacing), f32(it.border.left),
                               f32(it.border.top), f32(it.border.right), f32(it.border.bottom), f32(it.wrapPx)});
  }

  // The frame without its new strings: what decides whether anything changed.
  std::vector<std::uint32_t> body;
  body.reserve(kHeaderWords + items.size() + ads.size() * kAdWords);
  // The new string count stays 0 here and is set only in packet_; otherwise a still frame
  // following one with 3 new strings would compare as different.
  body.insert(body.end(), {static_cast<std::uint32_t>(list.items.size()), 0u, flags,
                           static_cast<std::uint32_t>(ads.size()), static_cast<std::uint32_t>(layout.canvasWidth),
                           static_cast<std::uint32_t>(layout.canvasHeight)});
  body.insert(body.end(), {f32(list.clearColor.r), f32(list.clearColor.g), f32(list.clearColor.b), f32(list.clearColor.a)});
  putRect(body, shifted(list.viewport, layout.game));
  putRect(body, layout.game);
  body.insert(body.end(), items.begin(), items.end());
  for (const AdBox& box : ads) {
    body.push_back(static_cast<std::uint32_t>(box.kind));
    putRect(body, shifted(box.rect, layout.game));
  }
  const bool changed = flags != 0 || !fresh_.empty() || body != last_;

  packet_.assign(body.begin(), body.begin() + kHeaderWords);
  packet_[1] = static_cast<std::uint32_t>(fresh_.size());
  for (const std::string* s : fresh_) {
    packet_.push_back(numbers_.at(*s));
    packet_.push_back(static_cast<std::uint32_t>(s->size()));
    const std::size_t at = packet_.size();
    // Rounds up to whole words: 5 bytes take (5 + 3) / 4 = 2 words, the last three bytes zero.
    packet_.resize(at + (s->size() + 3) / 4, 0);
    if (!s->empty()) std::memcpy(packet_.data() + at, s->data(), s->size());
  }
  packet_.insert(packet_.end(), body.begin() + kHeaderWords, body.end());
  last_ = std::move(body);
  return changed;
}

}  // namespace escape
