#pragma once
// The one optional argument of a message or a call by name: nothing, an int, a bool or a string.
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

namespace escape {

using Arg = std::variant<std::monostate, int, bool, std::string>;

enum class ArgKind { None, Int, Bool, String };

inline ArgKind kindOf(const Arg& a) { return static_cast<ArgKind>(a.index()); }

inline const char* kindName(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "no argument";
    case ArgKind::Int: return "an int";
    case ArgKind::Bool: return "a bool";
    case ArgKind::String: return "a string";
  }
  return "?";
}

// The argument as JSON (null when there is none), for the transcript.
inline nlohmann::json toJson(const Arg& a) {
  switch (kindOf(a)) {
    case ArgKind::Int: return std::get<int>(a);
    case ArgKind::Bool: return std::get<bool>(a);
    case ArgKind::String: return std::get<std::string>(a);
    default: return nullptr;
  }
}

}  // namespace escape
