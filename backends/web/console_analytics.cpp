/*
 * Sends each event to the journal and, as one JSON line, to write_.
 */
#include "web/console_analytics.h"

namespace escape {

void ConsoleAnalytics::customEvent(const std::string& name, const nlohmann::json& data) {
  journal_.record("analytics", {{"event", name}, {"data", data}});
  nlohmann::json line = {{"analytics", name}, {"data", data}};
  // Invalid UTF-8 is replaced, where dump would otherwise throw.
  write_(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace escape
