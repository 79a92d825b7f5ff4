#pragma once
// Where the SDL backend's warnings go (a missing picture, clip or font), and a filter that lets
// each distinct warning through once.
#include <functional>
#include <set>
#include <string>
#include <utility>

namespace escape {

// Takes one warning line; its owner decides where it goes (the world's log, stderr). May be empty.
using Report = std::function<void(const std::string&)>;

// Hands each distinct line to its report once over its own lifetime; repeats are dropped.
class ReportOnce {
 public:
  explicit ReportOnce(Report report) : report_(std::move(report)) {}
  // Passes line on unless it went through before.
  void operator()(const std::string& line) {
    if (seen_.insert(line).second && report_) report_(line);
  }

 private:
  Report report_;
  std::set<std::string> seen_;
};

}  // namespace escape
