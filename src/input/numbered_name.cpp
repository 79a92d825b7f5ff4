/*
 * Splits the trailing number off an object name and adds it to a code base.
 */
#include "input/numbered_name.h"

#include <charconv>
#include <limits>

namespace escape {

std::optional<std::int32_t> numberedCode(std::string_view name, std::int32_t base) {
  auto underscore = name.rfind('_');
  if (underscore == std::string_view::npos) return std::nullopt;
  std::string_view text = name.substr(underscore + 1);
  std::int32_t n = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, n, 10);
  if (error != std::errc{} || stop != end) return std::nullopt;
  // Added in 64 bits, because 20000000 + 2147483647 would overflow 32 bits before the range check
  // could refuse it.
  std::int64_t code = std::int64_t{base} + n;
  if (code < std::numeric_limits<std::int32_t>::min() || code > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(code);
}

}  // namespace escape
