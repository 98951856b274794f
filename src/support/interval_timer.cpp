/*
 * Reads the system's monotonic clock and scales its nanoseconds to timer counts.
 */
#include "support/interval_timer.h"

#include <ctime>

namespace morvak::support {

// 1.5 seconds give 1193182 + 596591 = 1789773 counts; a part of a count is dropped.
std::uint32_t CountsFromNanoseconds(std::uint64_t nanoseconds) {
  // Seconds and the rest apart, so that the product never overflows 64 bits.
  const std::uint64_t seconds = nanoseconds / 1'000'000'000;
  const std::uint64_t rest = nanoseconds % 1'000'000'000;
  const std::uint64_t counts = seconds * IntervalTimer::kCountsPerSecond +
                               rest * IntervalTimer::kCountsPerSecond / 1'000'000'000;
  // Keeps the low 32 bits, the wrap that unsigned differences of readings allow for.
  return static_cast<std::uint32_t>(counts);
}

std::uint32_t MonotonicTimer::ReadTimer() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const auto nanoseconds = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000 +
                           static_cast<std::uint64_t>(now.tv_nsec);
  return CountsFromNanoseconds(nanoseconds);
}

}  // namespace morvak::support
