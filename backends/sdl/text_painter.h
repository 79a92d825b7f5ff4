#pragma once
// Draws texts on one SDL renderer with the game's Japanese font: split into lines at "\n",
// laid out around the anchor point by anchor and alignment, tinted by the text's colour.
// One font is open per weight and set to each pixel size as it is drawn; each line's picture is
// kept while it is drawn and let go some frames after it stops being.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/draw_list.h"
#include "sdl/font_finder.h"
#include "sdl/report.h"

namespace escape {

class TextPainter {
 public:
  // Frames a line's picture is kept after it was last drawn.
  static constexpr long long kKeepFrames = 120;

  // renderer must outlive the painter. Holds SDL_ttf open for its own lifetime; with no usable
  // font (faces.regular empty or unreadable) it draws no text, which is reported once.
  TextPainter(SDL_Renderer* renderer, FontFaces faces, Report report);
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  // Draws a text item of the draw list.
  void draw(const DrawItem& text);
  // Draws text centred in box, lines fontPx tall (the ads' labels).
  void drawCentred(const std::string& text, Rect box, float fontPx, Color color, bool bold);

  // Starts a drawn frame: lines not drawn in the last kKeepFrames frames are let go.
  void beginFrame();
  // Lets go every line picture the frame just drawn did not use.
  void releaseUnused();
  // Lets go every line picture (the renderer lost its textures).
  void clear();
  // Line pictures held now.
  std::size_t cachedLines() const { return lines_.size(); }

 private:
  struct Font {
    TTF_Font* font = nullptr;     // the weight's one font, set to this size by font()
    int ascent = 0, descent = 0;  // pixels above and below the baseline (descent positive)
  };
  struct Face {
    TTF_Font* font = nullptr;
    int px = 0;           // the size it is set to
    bool failed = false;  // it cannot be opened (reported once)
  };
  struct Line {
    SDL_Texture* texture = nullptr;  // null for an empty line
    int w = 0, h = 0;
    long long lastFrame = 0;
  };
  using FontKey = std::pair<int, bool>;                      // pixel size, bold
  using LineKey = std::tuple<std::string, int, bool>;        // text, pixel size, bold

  // The weight's font set to px, with that size's metrics; valid until the next call.
  const Font* font(int px, bool bold);
  Line* line(const std::string& text, int px, bool bold, const Font& font);
  // The lines of text at px, broken at "\n" and where they would grow wider than wrapPx (0:
  // never), as platform/line_break.h breaks them.
  std::vector<std::string> wrappedLines(const std::string& text, const Font& f, float wrapPx);
  void drawLines(const std::string& text, Vec2 at, float fontPx, float lineSpacing, float wrapPx, TextAnchor anchor,
                 TextAlignment alignment, Color color, bool bold);

  SDL_Renderer* renderer_;
  FontFaces faces_;
  ReportOnce report_;
  bool ready_ = false;  // SDL_ttf is open and there is a font file
  Face regular_, bold_;
  std::map<FontKey, Font> sizes_;  // the metrics of each size drawn
  std::map<LineKey, Line> lines_;
  long long frame_ = 0;
};

}  // namespace escape
