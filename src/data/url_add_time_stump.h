#pragma once
// Appends the device's local date and time to an address as a query parameter t=yyyyMMddHHmmss.
#include <string>

namespace escape {

class World;

class URLAddTimeStump {
 public:
  // str + ("&" when str holds a "?", else "?") + "t=" + the local time, fourteen digits.
  static std::string urlAddTimeStump(World& w, const std::string& str);
};

}  // namespace escape
