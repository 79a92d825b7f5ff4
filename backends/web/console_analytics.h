#pragma once
// Analytics in the browser: each event is one JSON line on the console
// ({"analytics": "GameProgress", "data": {...}}) and one "analytics" journal entry.
#include <functional>
#include <string>

#include "platform/analytics.h"
#include "platform/journal.h"

namespace escape {

class ConsoleAnalytics : public Analytics {
 public:
  using Writer = std::function<void(const std::string&)>;
  // write receives each line; journal and write must outlive the service.
  ConsoleAnalytics(Journal& journal, Writer write) : journal_(journal), write_(std::move(write)) {}
  void customEvent(const std::string& name, const nlohmann::json& data) override;

 private:
  Journal& journal_;
  Writer write_;
};

}  // namespace escape
