#pragma once

#include <cstdint>
#include <iosfwd>

namespace morvak::support {

// A local calendar date and time of day, to the hundredth of a second.
struct LocalDateTime {
  int Year = 1980;
  int Month = 1;        // 1 to 12
  int Day = 1;          // 1 to 31
  int Hour = 0;         // 0 to 23
  int Minute = 0;       // 0 to 59
  int Second = 0;       // 0 to 59
  int Hundredths = 0;   // 0 to 99

  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

std::ostream& operator<<(std::ostream& out, const LocalDateTime& time);

// The wall clock in local time. The driver owns the system clock and passes
// it down; tests pass a FixedClock.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime Now() = 0;
};

// Seconds since 1970-01-01 UTC of a local date and time, in the local time
// zone; hundredths are dropped. To compare a clock's time with the times
// files carry.
std::int64_t SecondsSinceEpoch(const LocalDateTime& time);

// The operating system's clock in the local time zone.
class SystemClock final : public Clock {
 public:
  LocalDateTime Now() override;
};

// A clock that shows the time it was given until it is set again.
class FixedClock final : public Clock {
 public:
  FixedClock() = default;
  explicit FixedClock(const LocalDateTime& time) : time_(time) {}
  void Set(const LocalDateTime& time) { time_ = time; }
  LocalDateTime Now() override { return time_; }

 private:
  LocalDateTime time_;
};

}  // namespace morvak::support
