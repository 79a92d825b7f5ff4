/*
 * Stamps an address with the current second, so that two requests made at different seconds carry
 * different texts.
 */
#include "data/url_add_time_stump.h"

#include <cstdio>

#include "platform/date_time.h"
#include "platform/world.h"

namespace escape {

std::string URLAddTimeStump::urlAddTimeStump(World& w, const std::string& str) {
  LocalDateTime t = w.services().dateTime ? w.services().dateTime->now() : LocalDateTime{};
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  // "a?x=1" continues with "&t=", while "a" starts its query with "?t=".
  return str + (str.find('?') != std::string::npos ? "&" : "?") + "t=" + stamp;
}

}  // namespace escape
