/*
 * Offers three schedule messages that differ only in their delay: each passes its constant and the
 * text on to schedule, which fills one notification and hands it to the service. The component
 * keeps no record of what it scheduled, so it cannot withdraw a single reminder, only all of them
 * through CancelAll.
 */
#include "glue/local_notification_code.h"

#include "platform/notifications.h"
#include "platform/world.h"

namespace escape {

std::span<const Method> LocalNotificationCode::methods() const {
  static constexpr Method table[] = {ESCAPE_METHOD(LocalNotificationCode, CancelAll),
                                     ESCAPE_METHOD(LocalNotificationCode, ScheduleNormal_short),
                                     ESCAPE_METHOD(LocalNotificationCode, ScheduleNormal_midium),
                                     ESCAPE_METHOD(LocalNotificationCode, ScheduleNormal_long)};
  return table;
}

void LocalNotificationCode::CancelAll() { world().services().notifications->cancelAll(); }

void LocalNotificationCode::ScheduleNormal_short(const std::string& text) { schedule(kShortDelay, text); }
// The methods table uses this same spelling, so a change has to be made in both places.
void LocalNotificationCode::ScheduleNormal_midium(const std::string& text) { schedule(kMidiumDelay, text); }
void LocalNotificationCode::ScheduleNormal_long(const std::string& text) { schedule(kLongDelay, text); }

void LocalNotificationCode::schedule(double delay, const std::string& text) {
  LocalNotification n;
  n.delaySeconds = delay;
  n.title = "";
  n.text = text;
  n.largeIcon = "app_icon";
  n.smallIcon = "bell";
  n.smallIconColor = {0, 0.6f, 1, 1};
  world().services().notifications->schedule(n);
}

}  // namespace escape
