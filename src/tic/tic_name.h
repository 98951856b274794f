#pragma once

#include <cstdint>
#include <string>

#include "support/clock.h"

namespace morvak::tic {

// The two DOS words a TIC file name is made of. The date word is the DOS
// date (year - 1980) * 512 + month * 32 + day; the time word holds the time
// shifted down by one place: minute * 2048 + second * 32 + hundredths / 2,
// added (half the hundredths may carry into the seconds) and kept to 16
// bits, so only the low five bits of the minute survive.
struct TicStamp {
  std::uint16_t DateWord = 0;
  std::uint16_t TimeWord = 0;

  friend bool operator==(const TicStamp&, const TicStamp&) = default;
};

// The stamp of a date and time; the hour is not part of it.
TicStamp MakeTicStamp(const support::LocalDateTime& time);

// "MO", the low byte of the date word as two hexadecimal digits, the time
// word as four, ".TIC": 17 March, 14:25:36.42 gives MO71CC95.TIC.
std::string TicFileName(TicStamp stamp);

// The stamp whose time word is one more, wrapping within 16 bits: the next
// name to try when a TIC file of this name is still waiting.
TicStamp NextTicStamp(TicStamp stamp);

// The name for a new TIC file at the clock's current time. WriteTic steps
// past names that are taken; this is the first one it tries.
std::string MakeTicName(support::Clock& clock);

}  // namespace morvak::tic
