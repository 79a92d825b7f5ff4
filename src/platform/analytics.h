#pragma once
// The analytics service: named custom events with a map of values.
#include <string>

#include <nlohmann/json.hpp>

namespace escape {

class Analytics {
 public:
  virtual ~Analytics() = default;
  // data is a JSON object of string keys to values.
  virtual void customEvent(const std::string& name, const nlohmann::json& data) = 0;
};

}  // namespace escape
