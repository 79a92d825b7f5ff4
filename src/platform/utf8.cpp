#include "platform/utf8.h"

namespace escape {

namespace {
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::string_view utf8Head(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t end = maxBytes;
  // A character is at most four bytes: its lead byte is at most three back from the cut.
  for (std::size_t back = 0; back < 3 && end > 0 && isContinuation(text[end]); ++back) --end;
  if (isContinuation(text[end])) end = maxBytes;  // not UTF-8 here: cut where asked
  return text.substr(0, end);
}

}  // namespace escape
