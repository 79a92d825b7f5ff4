#pragma once
// The number an event or cell object carries at the end of its name ("INPUT_BUTTON_EVENT_12").
#include <cstdint>
#include <optional>
#include <string_view>

namespace escape {

// base + n, where n is the text of name after its last "_" read as a decimal integer (an
// optional "-" and digits, nothing else). Nothing when there is no "_", the text is not such a
// number, or n or base + n does not fit a 32-bit signed integer.
std::optional<std::int32_t> numberedCode(std::string_view name, std::int32_t base);

}  // namespace escape
