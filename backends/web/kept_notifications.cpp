/*
 * Turns each call into a change to the kept list, then a journal entry, then one line of JSON.
 */
#include "web/kept_notifications.h"

#include <nlohmann/json.hpp>

namespace escape {

void KeptNotifications::schedule(const LocalNotification& n) {
  pending_.push_back(n);
  journal_.record("notify", {{"op", "schedule"}, {"delay", n.delaySeconds}, {"text", n.text}});
  nlohmann::json line = {{"notification", n.title}, {"text", n.text}, {"in_seconds", n.delaySeconds}};
  // Bytes that are not valid UTF-8 become replacement characters; dump's default handler would
  // throw.
  write_(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void KeptNotifications::cancelAll() {
  pending_.clear();
  journal_.record("notify", {{"op", "cancel_all"}});
  write_(R"({"notification": "cancel_all"})");
}

}  // namespace escape
