/*
 * Moves a date on by turning it into seconds since 1970, adding, and turning the sum back through
 * two day conversions that are each other's inverse. SessionClock::now feeds it the followed
 * clock's time, so no system clock is read here.
 */
#include "session/session_clock.h"

#include <cmath>

namespace escape {

namespace {

// Days from 1970-01-01 to y-m-d of the proleptic Gregorian calendar, and back: whole 400-year
// eras of 146097 days, the year counted from March so that the leap day ends it.
long long daysFromCivil(long long y, int m, int d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  // With March as month 0, (153 * month + 2) / 5 is the number of days before the month: 0, 31,
  // 61, 92 and so on.
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

}  // namespace

LocalDateTime addSeconds(LocalDateTime t, long long seconds) {
  long long total = daysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600LL + t.minute * 60LL + t.second + seconds;
  // Rounds down where plain division would round towards zero: a total of -1 gives day -1 and rest
  // 86399, which is 1969-12-31 23:59:59.
  long long days = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
  long long rest = total - days * 86400;
  LocalDateTime out;
  civilFromDays(days, out.year, out.month, out.day);
  out.hour = static_cast<int>(rest / 3600);
  out.minute = static_cast<int>(rest / 60 % 60);
  out.second = static_cast<int>(rest % 60);
  return out;
}

LocalDateTime SessionClock::now() const {
  // The negated test sends NaN to the start as well.
  if (!clock_ || !(clock_->time > 0)) return start_;
  return addSeconds(start_, static_cast<long long>(std::floor(clock_->time)));
}

}  // namespace escape
