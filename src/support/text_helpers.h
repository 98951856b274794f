#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/clock.h"

namespace morvak::support {

// Conversions shared by the address texts, the message base and the window
// code. Every function returns a new text and leaves its argument alone.

// Decimal digits of `value`, a minus sign only when negative, no fill.
std::string LongToStr(std::int32_t value);

// Upper-case hexadecimal digits without prefix, always 2, 4 or 8 of them.
std::string HexByte(std::uint8_t value);
std::string HexWord(std::uint16_t value);
std::string HexLong(std::uint32_t value);

// ASCII letters only: code page 437 letters such as the umlauts stay as they are.
char LoCase(char ch);
std::string UpperStr(std::string_view text);
std::string LowerStr(std::string_view text);

// `text` cut to `length` bytes, or filled up to it with `fill`.
std::string PadTo(std::string_view text, char fill, std::uint8_t length);

// Color-switch codes 1, 2 and 3 in a text take no column on the screen.
inline constexpr bool IsColorCode(char ch) { return ch >= 1 && ch <= 3; }

// `text` centred in `width` visible columns: the color codes 1, 2 and 3 are
// not counted, so the result is longer than `width` by their number. A text
// that does not fit is returned unchanged; an odd margin puts the extra blank
// on the right. Any width is taken whole, so a row of a screen wider than
// 255 columns is centred too.
std::string CenterVisible(std::string_view text, std::size_t width);

// The DOS packed form of a local date and time: date word (year - 1980,
// month, day) high, time word (hour, minute, second / 2) low; hundredths
// are dropped. Each word is formed in 16 bits, so a year outside 1980-2107
// wraps as it does on DOS.
std::uint32_t PackDosDateTime(const LocalDateTime& time);

// The clock's current time in the DOS packed form.
std::uint32_t CurrentPackedTime(Clock& clock);

}  // namespace morvak::support
