/*
 * Draws text as cached textures, one per line of text, size and weight. Both public draw calls go
 * through drawLines: font() sets the weight's font to the size, wrappedLines() breaks the text,
 * line() finds or renders each picture, and layoutLines() places them. A frame counter drives
 * eviction: line() stamps what it hands out, and beginFrame() and releaseUnused() drop pictures by
 * that stamp.
 */
#include "sdl/text_painter.h"

#include <algorithm>
#include <cmath>

#include "platform/line_break.h"
#include "sdl/text_layout.h"

namespace escape {

namespace {

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Largest line height drawn, in pixels; bigger texts are drawn at this size.
constexpr int kMaxPx = 1024;

}  // namespace

TextPainter::TextPainter(SDL_Renderer* renderer, FontFaces faces, Report report)
    : renderer_(renderer), faces_(std::move(faces)), report_(std::move(report)) {
  if (TTF_Init() != 0) {
    report_(std::string("SDL_ttf cannot start: ") + TTF_GetError() + "; texts are not drawn");
    return;
  }
  ready_ = true;
}

TextPainter::~TextPainter() {
  clear();
  // The fonts must be closed before TTF_Quit shuts the library they belong to.
  for (Face* face : {&regular_, &bold_})
    if (face->font) TTF_CloseFont(face->font);
  if (ready_) TTF_Quit();
}

const TextPainter::Font* TextPainter::font(int px, bool bold) {
  if (!ready_ || !faces_.regular) {
    if (ready_) report_("no font: texts are not drawn");
    return nullptr;
  }
  // One open font per weight, set to the size asked for: every size opened on its own kept a
  // copy of the font's tables (a megabyte and more of a CJK font each).
  Face& face = bold ? bold_ : regular_;
  if (!face.font) {
    if (face.failed) return nullptr;
    const bool realBold = bold && faces_.bold;
    const FontFile& file = realBold ? *faces_.bold : *faces_.regular;
    face.font = TTF_OpenFontIndex(file.path.c_str(), px, file.index);
    if (!face.font) {
      face.failed = true;
      report_("font " + file.path + " (face " + std::to_string(file.index) + ") cannot be opened: " + TTF_GetError());
      return nullptr;
    }
    // Without a bold file the regular one is opened a second time and SDL_ttf thickens it.
    if (bold && !realBold) TTF_SetFontStyle(face.font, TTF_STYLE_BOLD);
    face.px = px;
  }
  if (face.px != px) {
    // Every Font of this weight shares this handle, so measuring and rendering must be done before
    // font() is called with another size.
    if (TTF_SetFontSize(face.font, px) != 0) {
      report_(std::string("the font cannot be set to ") + std::to_string(px) + " pixels: " + TTF_GetError());
      return nullptr;
    }
    face.px = px;
  }
  auto it = sizes_.find({px, bold});
  if (it == sizes_.end()) it = sizes_.emplace(FontKey{px, bold}, Font{face.font, TTF_FontAscent(face.font), -TTF_FontDescent(face.font)}).first;
  return &it->second;
}

TextPainter::Line* TextPainter::line(const std::string& text, int px, bool bold, const Font& f) {
  // Colour isn't part of the key: pictures are rendered white and tinted when drawn, so one serves
  // every colour.
  LineKey key{text, px, bold};
  auto it = lines_.find(key);
  if (it == lines_.end()) {
    Line l;
    // An empty line gets an entry without a texture: it has zero width but still takes its place
    // in the layout.
    if (!text.empty()) {
      SDL_Surface* s = TTF_RenderUTF8_Blended(f.font, text.c_str(), SDL_Color{255, 255, 255, 255});
      if (!s) {
        report_("text \"" + text + "\" cannot be drawn: " + TTF_GetError());
        // Nothing is stored on failure, so the next draw of this text tries again.
        return nullptr;
      }
      l.texture = SDL_CreateTextureFromSurface(renderer_, s);
      l.w = s->w;
      l.h = s->h;
      SDL_FreeSurface(s);
      if (!l.texture) {
        report_("text \"" + text + "\" cannot be made a texture: " + SDL_GetError());
        return nullptr;
      }
      SDL_SetTextureBlendMode(l.texture, SDL_BLENDMODE_BLEND);
    }
    it = lines_.emplace(std::move(key), l).first;
  }
  it->second.lastFrame = frame_;
  return &it->second;
}

std::vector<std::string> TextPainter::wrappedLines(const std::string& text, const Font& f, float wrapPx) {
  std::string run;  // SDL_ttf measures C strings
  auto width = [&](std::string_view part) {
    run.assign(part);
    int w = 0;
    // A run that cannot be measured counts as fitting: the line is not broken there.
    return TTF_SizeUTF8(f.font, run.c_str(), &w, nullptr) == 0 ? static_cast<float>(w) : 0.0f;
  };
  std::vector<std::string> out;
  for (std::string_view line : breakLines(text, wrapPx, width)) out.emplace_back(line);
  return out;
}

void TextPainter::drawLines(const std::string& text, Vec2 at, float fontPx, float lineSpacing, float wrapPx,
                            TextAnchor anchor, TextAlignment alignment, Color color, bool bold) {
  // Written as a negation so that a NaN size is turned away too.
  if (!(fontPx >= 1) || color.a <= 0) return;
  const int px = std::min(static_cast<int>(std::lround(fontPx)), kMaxPx);
  const Font* f = font(px, bold);
  if (!f) return;
  const std::vector<std::string> texts = wrappedLines(text, *f, wrapPx);
  // Pointers into lines_ stay good while later lines are added, since std::map doesn't move its
  // entries.
  std::vector<Line*> lines;
  std::vector<float> widths;
  for (const auto& t : texts) {
    Line* l = line(t, px, bold, *f);
    lines.push_back(l);
    // A failed line keeps its slot with zero width, so lines, widths and boxes share one index.
    widths.push_back(l ? static_cast<float>(l->w) : 0.0f);
  }
  const std::vector<Rect> boxes = layoutLines(at, widths, fontPx, lineSpacing, anchor, alignment);
  // The baseline sits where the font's ascent and descent share the line's height.
  const float total = static_cast<float>(std::max(f->ascent + f->descent, 1));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Line* l = lines[i];
    if (!l || !l->texture) continue;
    // With fontPx 30, ascent 27 and descent 9 the baseline is 30 * 27 / 36 = 22.5 below the box's
    // top, so the picture starts 4.5 above it.
    const float baseline = boxes[i].y + fontPx * static_cast<float>(f->ascent) / total;
    SDL_FRect dst{boxes[i].x, baseline - static_cast<float>(f->ascent), static_cast<float>(l->w),
                  static_cast<float>(l->h)};
    SDL_SetTextureColorMod(l->texture, channel(color.r), channel(color.g), channel(color.b));
    SDL_SetTextureAlphaMod(l->texture, channel(color.a));
    SDL_RenderCopyF(renderer_, l->texture, nullptr, &dst);
  }
}

void TextPainter::draw(const DrawItem& t) {
  drawLines(t.text, {t.rect.x, t.rect.y}, t.fontPx, t.lineSpacing, t.wrapPx, t.anchor, t.alignment, t.color, t.bold);
}

void TextPainter::drawCentred(const std::string& text, Rect box, float fontPx, Color color, bool bold) {
  drawLines(text, box.centre(), fontPx, 1.25f, 0, TextAnchor::MiddleCenter, TextAlignment::Center, color, bold);
}

void TextPainter::clear() {
  for (auto& [key, l] : lines_)
    if (l.texture) SDL_DestroyTexture(l.texture);
  lines_.clear();
}

void TextPainter::beginFrame() {
  ++frame_;
  std::erase_if(lines_, [&](auto& entry) {
    // A line last drawn in frame 10 stays through frame 130 and goes at 131.
    if (frame_ - entry.second.lastFrame <= kKeepFrames) return false;
    if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
    return true;
  });
}

void TextPainter::releaseUnused() {
  std::erase_if(lines_, [&](auto& entry) {
    // Call this after drawing and before the next beginFrame(), which moves frame_ on and would
    // make every line count as unused.
    if (entry.second.lastFrame == frame_) return false;
    if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
    return true;
  });
}

}  // namespace escape
