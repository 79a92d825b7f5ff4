#pragma once
// Where a text's lines break, the same in every backend: at each "\n" (a "\r" before it
// dropped), and where a text is given a width, greedily: as many characters as fit on a line,
// at least one, except that a character that may not begin a line (a small kana, the long vowel
// mark, a closing bracket or a punctuation mark, as Japanese typesetting keeps them) stays at
// the end of the line before, even past the width. Widths come from the backend's own font
// through a callback, so the rule is one and the measuring each backend's.
#include <functional>
#include <string_view>
#include <vector>

namespace escape {

// The width in pixels of a run of text (UTF-8) in the font being laid out.
using TextWidth = std::function<float(std::string_view run)>;

// Whether the UTF-8 character ch may not begin a line.
bool keepsWithPrevious(std::string_view ch);

// The lines of text, each a part of text, broken where they would grow wider than wrapPx (0 or
// less: only at "\n"). A line is measured as it grows: width is asked of each line with its next
// character before that character is put on it. "" is one empty line.
std::vector<std::string_view> breakLines(std::string_view text, float wrapPx, const TextWidth& width);

}  // namespace escape
