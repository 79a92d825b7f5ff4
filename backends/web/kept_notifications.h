#pragma once
// Local notifications in the browser, which has no reminders for a closed tab: each one asked for
// is kept in a schedule (due times in seconds from when it was asked), written as a line and
// recorded as a "notify" journal entry, so the player's reminders can be looked at.
#include <functional>
#include <string>
#include <vector>

#include "platform/journal.h"
#include "platform/notifications.h"

namespace escape {

class KeptNotifications : public Notifications {
 public:
  using Writer = std::function<void(const std::string&)>;
  // write receives each line; journal and write must outlive the service.
  KeptNotifications(Journal& journal, Writer write) : journal_(journal), write_(std::move(write)) {}
  void schedule(const LocalNotification& n) override;
  void cancelAll() override;
  // The schedule: every notification asked for since the last cancelAll, in order.
  const std::vector<LocalNotification>& pending() const { return pending_; }

 private:
  Journal& journal_;
  Writer write_;
  std::vector<LocalNotification> pending_;
};

}  // namespace escape
