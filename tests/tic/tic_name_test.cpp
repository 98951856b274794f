#include "tic/tic_name.h"

#include <string>

#include <gtest/gtest.h>

#include "support/clock.h"

namespace morvak::tic {
namespace {

using support::LocalDateTime;

TEST(TicName, IsMadeFromDateAndShiftedTime) {
  struct Case {
    LocalDateTime time;
    const char* name;
  };
  const Case cases[] = {
      {{1996, 3, 17, 14, 25, 36, 42}, "MO71CC95.TIC"},
      {{2025, 3, 17, 14, 25, 36, 42}, "MO71CC95.TIC"},  // the year is not in the name
      {{1996, 3, 17, 9, 25, 36, 42}, "MO71CC95.TIC"},   // nor the hour
      {{1996, 3, 17, 14, 25, 36, 43}, "MO71CC95.TIC"},  // two hundredths share a name
      {{1996, 3, 17, 14, 57, 36, 42}, "MO71CC95.TIC"},  // only five bits of the minute
      {{1980, 1, 1, 0, 0, 0, 0}, "MO210000.TIC"},
      {{1996, 12, 31, 0, 0, 0, 0}, "MO9F0000.TIC"},     // month 12 keeps its low three bits
      {{1996, 3, 17, 0, 0, 0, 99}, "MO710031.TIC"},     // 49 half-hundredths
      // Half the hundredths are added, not or-ed: they carry into the seconds.
      {{1996, 3, 17, 0, 0, 1, 70}, "MO710043.TIC"},
      {{1996, 3, 17, 0, 0, 2, 6}, "MO710043.TIC"},
      {{1996, 3, 17, 0, 31, 59, 99}, "MO71FF91.TIC"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TicFileName(MakeTicStamp(c.time)), c.name) << c.time;
  }
}

TEST(TicName, NextStampStepsTheTimeWordAndWraps) {
  EXPECT_EQ(NextTicStamp({0x0271, 0xCC95}), (TicStamp{0x0271, 0xCC96}));
  EXPECT_EQ(NextTicStamp({0x0271, 0xFFFF}), (TicStamp{0x0271, 0x0000}));
  EXPECT_EQ(TicFileName({0x0271, 0x0000}), "MO710000.TIC");
}

TEST(TicName, MakeTicNameReadsTheClock) {
  support::FixedClock clock({1996, 3, 17, 14, 25, 36, 42});
  EXPECT_EQ(MakeTicName(clock), "MO71CC95.TIC");
  clock.Set({1996, 3, 17, 14, 25, 36, 44});
  EXPECT_EQ(MakeTicName(clock), "MO71CC96.TIC");
}

}  // namespace
}  // namespace morvak::tic
