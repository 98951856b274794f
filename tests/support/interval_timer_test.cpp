#include "support/interval_timer.h"

#include <gtest/gtest.h>

namespace morvak::support {
namespace {

TEST(IntervalTimer, ConvertsNanosecondsToTimerCounts) {
  const struct {
    std::uint64_t nanoseconds;
    std::uint32_t counts;
  } cases[] = {
      {0, 0},
      {838, 0},                       // just under one count (838.1 ns)
      {839, 1},
      {1'000'000'000, 1193182},
      {209'520'000, 249'995},         // about the double-click distance
      {3600'000'000'000ull, static_cast<std::uint32_t>(3600ull * 1193182)},
  };
  for (const auto& c : cases) EXPECT_EQ(CountsFromNanoseconds(c.nanoseconds), c.counts) << c.nanoseconds;
}

TEST(IntervalTimer, WrapsAtTwoToThe32) {
  // 2^32 counts are 3599.59 s; the count then starts again from 0.
  const std::uint64_t wrapSeconds = (1ull << 32) / 1193182 + 1;
  const std::uint64_t expected = (wrapSeconds * 1193182) % (1ull << 32);
  EXPECT_EQ(CountsFromNanoseconds(wrapSeconds * 1'000'000'000), expected);
  // Far beyond one wrap (a machine up for years) still converts without overflow.
  const std::uint64_t tenYears = 10ull * 365 * 24 * 3600 * 1'000'000'000;
  EXPECT_EQ(CountsFromNanoseconds(tenYears),
            static_cast<std::uint32_t>(10ull * 365 * 24 * 3600 * 1193182));
}

TEST(IntervalTimer, DifferenceAcrossTheWrapIsTheElapsedTime) {
  ManualTimer timer(0xFFFFFF00u);
  const std::uint32_t before = timer.ReadTimer();
  timer.Advance(0x200);
  EXPECT_EQ(timer.ReadTimer() - before, 0x200u);
}

TEST(IntervalTimer, ManualTimerStepsOnEachReading) {
  ManualTimer timer(100, 10);
  EXPECT_EQ(timer.ReadTimer(), 100u);
  EXPECT_EQ(timer.ReadTimer(), 110u);
  timer.Set(5);
  EXPECT_EQ(timer.ReadTimer(), 5u);
}

TEST(IntervalTimer, MonotonicReadingsDoNotGoBackward) {
  InitTimer();
  MonotonicTimer timer;
  std::uint32_t previous = timer.ReadTimer();
  for (int i = 0; i < 1000; ++i) {
    const std::uint32_t now = timer.ReadTimer();
    // Unsigned difference: correct across the wrap too; small means "not back".
    EXPECT_LT(now - previous, IntervalTimer::kCountsPerSecond) << i;
    previous = now;
  }
  RestoreTimer();
}

}  // namespace
}  // namespace morvak::support
