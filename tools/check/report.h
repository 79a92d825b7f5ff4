#pragma once
// A stage's report for people (text) and for tools (JSON, one object per stage). Losing moves
// and dead ends are listed one by one up to listLimit (0: all); beyond it the losing moves are
// summed up per action and the rest counted.
#include <cstddef>
#include <ostream>

#include <nlohmann/json.hpp>

#include "checker.h"

namespace escape {

void writeText(std::ostream& out, const StageReport& r, std::size_t listLimit);
nlohmann::ordered_json toJson(const StageReport& r, std::size_t listLimit);

}  // namespace escape
