#pragma once
// The notification adapter: turns the hub's three reminder messages into local notifications
// (one, two and five days later) and cancels them all on "CancelAll".
#include <string>

#include "platform/component.h"

namespace escape {

class LocalNotificationCode : public Component {
 public:
  static constexpr double kShortDelay = 86400;    // one day, seconds
  static constexpr double kMidiumDelay = 172800;  // two days
  static constexpr double kLongDelay = 432000;    // five days

  void CancelAll();
  void ScheduleNormal_short(const std::string& text);
  void ScheduleNormal_midium(const std::string& text);
  void ScheduleNormal_long(const std::string& text);
  std::span<const Method> methods() const override;

 private:
  void schedule(double delay, const std::string& text);
};

}  // namespace escape
