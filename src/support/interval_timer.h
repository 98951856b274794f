#pragma once

#include <cstdint>

namespace morvak::support {

// Counts of the PC interval timer: 1193182 per second, wrapping at 2^32
// (about one hour). Intervals are measured as the unsigned difference of two
// readings. The driver owns the monotonic timer and passes it down; tests
// pass a ManualTimer.
class IntervalTimer {
 public:
  static constexpr std::uint32_t kCountsPerSecond = 1193182;

  virtual ~IntervalTimer() = default;
  virtual std::uint32_t ReadTimer() = 0;
};

// The system's monotonic clock converted to timer counts.
class MonotonicTimer final : public IntervalTimer {
 public:
  std::uint32_t ReadTimer() override;
};

// A timer that moves only when told, for tests: each reading returns the
// current count and then advances it by the step given at construction.
class ManualTimer final : public IntervalTimer {
 public:
  explicit ManualTimer(std::uint32_t start = 0, std::uint32_t stepPerRead = 0)
      : count_(start), step_(stepPerRead) {}

  std::uint32_t ReadTimer() override {
    const std::uint32_t now = count_;
    count_ += step_;
    return now;
  }
  void Set(std::uint32_t count) { count_ = count; }
  void Advance(std::uint32_t counts) { count_ += counts; }

 private:
  std::uint32_t count_;
  std::uint32_t step_;
};

// Nanoseconds of a monotonic clock as timer counts, modulo 2^32.
std::uint32_t CountsFromNanoseconds(std::uint64_t nanoseconds);

// Set-up and restore of the timer hardware: a monotonic clock needs neither,
// so both do nothing. Kept so that the start and end of the run read as in
// the DOS program.
inline void InitTimer() {}
inline void RestoreTimer() {}

}  // namespace morvak::support
