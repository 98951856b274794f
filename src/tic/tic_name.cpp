/*
 * Packs a date and time into two 16-bit words and turns them into TIC file names, stepping to the
 * next name on request.
 */
#include "tic/tic_name.h"

#include "support/text_helpers.h"

namespace morvak::tic {

TicStamp MakeTicStamp(const support::LocalDateTime& time) {
  TicStamp stamp;
  // The cast drops high bits: minute 59 gives 120832 - 65536 = 55296, the same as minute 27.
  stamp.DateWord = static_cast<std::uint16_t>((time.Year - 1980) * 512 + time.Month * 32 + time.Day);
  stamp.TimeWord =
      static_cast<std::uint16_t>(time.Minute * 2048 + time.Second * 32 + time.Hundredths / 2);
  return stamp;
}

std::string TicFileName(TicStamp stamp) {
  std::uint32_t packed = std::uint32_t{stamp.DateWord} << 16 | stamp.TimeWord;
  std::string name = support::HexLong(packed);
  name.replace(0, 2, "MO");
  return name + ".TIC";
}

TicStamp NextTicStamp(TicStamp stamp) {
  // FFFFh wraps to 0000h with the date word untouched, so 65536 steps visit each time word once.
  stamp.TimeWord = static_cast<std::uint16_t>(stamp.TimeWord + 1);
  return stamp;
}

}  // namespace morvak::tic

namespace morvak::tic {

std::string MakeTicName(support::Clock& clock) { return TicFileName(MakeTicStamp(clock.Now())); }

}  // namespace morvak::tic
