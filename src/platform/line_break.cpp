#include "line_break.h"

#include <algorithm>
#include <string_view>

namespace escape {

namespace {

// What may not begin a line, one UTF-8 character after another: small kana and the iteration
// and long vowel marks, then closing brackets and quotes, then punctuation, each in its full-width
// and its plain form. A whole character is found only where one begins (a UTF-8 lead byte is
// never a continuation byte).
constexpr std::string_view kKeepWithPrevious =
    "ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ"
    "ーゝゞヽヾ々〜～"
    "）」』】〕〉》］｝〙〗’”)]}"
    "。、，．・：；！？…‥｡､.,:;!?";

// Bytes of the UTF-8 character that starts with lead (1 for a byte that begins none).
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xe) return 3;
  if ((lead >> 3) == 0x1e) return 4;
  return 1;
}

void breakOne(std::string_view whole, float wrapPx, const TextWidth& width, std::vector<std::string_view>& out) {
  if (!(wrapPx > 0) || whole.empty() || width(whole) <= wrapPx) {
    out.push_back(whole);
    return;
  }
  std::size_t start = 0;  // where the line being filled begins
  for (std::size_t i = 0; i < whole.size();) {
    const std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(whole[i])), whole.size() - i);
    if (i > start && !keepsWithPrevious(whole.substr(i, n)) && width(whole.substr(start, i + n - start)) > wrapPx) {
      out.push_back(whole.substr(start, i - start));
      start = i;
    }
    i += n;
  }
  out.push_back(whole.substr(start));
}

}  // namespace

bool keepsWithPrevious(std::string_view ch) {
  return !ch.empty() && kKeepWithPrevious.find(ch) != std::string_view::npos;
}

std::vector<std::string_view> breakLines(std::string_view text, float wrapPx, const TextWidth& width) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    breakOne(line, wrapPx, width, lines);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace escape
