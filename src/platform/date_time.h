#pragma once
// The device's local date and time.
namespace escape {

struct LocalDateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class DateTimeSource {
 public:
  virtual ~DateTimeSource() = default;
  virtual LocalDateTime now() const = 0;
};

// The system's clock in the local time zone.
class SystemDateTime : public DateTimeSource {
 public:
  LocalDateTime now() const override;
};

// A clock that reads what the test set.
class FixedDateTime : public DateTimeSource {
 public:
  explicit FixedDateTime(LocalDateTime t = {}) : t_(t) {}
  void set(LocalDateTime t) { t_ = t; }
  LocalDateTime now() const override { return t_; }

 private:
  LocalDateTime t_;
};

}  // namespace escape
