#pragma once
// Cutting UTF-8 text to a length in bytes without splitting a character.
#include <cstddef>
#include <string_view>

namespace escape {

// The longest start of text that is at most maxBytes long and does not end inside a multi-byte
// character: text itself when it fits. Bytes that are not UTF-8 are treated as characters.
std::string_view utf8Head(std::string_view text, std::size_t maxBytes);

}  // namespace escape
