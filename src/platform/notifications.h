#pragma once
// Local notifications: scheduled reminders shown by the system later, even when the game is closed.
#include <string>

#include "math.h"

namespace escape {

struct LocalNotification {
  double delaySeconds = 0;
  std::string title;
  std::string text;
  std::string largeIcon;   // the application's icon
  std::string smallIcon;   // the service's symbol
  Color smallIconColor;
};

class Notifications {
 public:
  virtual ~Notifications() = default;
  virtual void schedule(const LocalNotification& n) = 0;
  // Cancels every notification this application has scheduled.
  virtual void cancelAll() = 0;
};

}  // namespace escape
