#pragma once
// Finds the game's font files through fontconfig: Noto Sans CJK JP where it is installed, else
// the font fontconfig likes best for Japanese, else whatever it offers at all (reported).
#include <optional>
#include <string>

#include "sdl/report.h"

namespace escape {

// One face in a font file (a collection such as a .ttc holds several).
struct FontFile {
  std::string path;
  int index = 0;                // the face inside the file
  std::string family;           // as fontconfig names it
  bool coversJapanese = false;  // its character set covers Japanese
  bool bold = false;            // a bold face (weight bold or heavier)
};

// The regular face, and a real bold face of the same kind when there is one (without it, bold
// text is made bolder by the renderer). regular is empty when fontconfig has no font at all.
struct FontFaces {
  std::optional<FontFile> regular;
  std::optional<FontFile> bold;
};

// Asks fontconfig once; reports a choice that cannot show Japanese.
FontFaces findJapaneseFonts(const Report& report);

}  // namespace escape
