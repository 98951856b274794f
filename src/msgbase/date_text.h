#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace morvak::msgbase {

// The date and time of a message as the message base keeps them:
// DateText "MM-DD-YY" (8 characters, month first), TimeText "HH:MM" (5).
struct MessageDate {
  std::string DateText;
  std::string TimeText;

  friend bool operator==(const MessageDate&, const MessageDate&) = default;
};

std::ostream& operator<<(std::ostream& out, const MessageDate& date);

// Used when the header's date text is not recognised. The minute 76 is
// deliberate: it marks a date that was made up.
inline constexpr std::string_view kFallbackDateText = "09-06-89";
inline constexpr std::string_view kFallbackTimeText = "19:76";

// Recognises the header date text (at most 20 characters, up to its NUL),
// padded with blanks to 20 and told apart by the characters at positions 3,
// 4 and 11 (counting from 1):
//   "06 Sep 89  19:30:00"   position 3 and 11 blank: day, month, year, time at 12
//   "06 Sep 89 19:30"       position 3 blank:        time at 11
//   "Wed  6 Sep 89 19:30"   position 4 blank:        weekday first
//   "06-09-1989 19:30"      position 3 "-":          numeric month, 4-digit year
// Month names are matched without regard to case; an unknown name is month
// 0. Blanks in the results become "0", so an empty text gives "00-00-00"
// and "00000". Returns nothing for any other text.
std::optional<MessageDate> ParseDateText(std::string_view headerText);

// "Jan" to "Dec" for 1 to 12, "???" otherwise.
std::string_view MonthName(int month);

// The 11 header bytes at offset 144 that SetDateText writes for a
// "MM-DD-YY" text: day, blank, month name, blank, year, two blanks. Parts
// missing from a shorter argument are blanks.
std::string ComposeDateBytes(std::string_view dateText);

// The bytes SetTimeText writes at offset 155: the first 8 characters of
// the argument followed by ":00" (the NUL after them is the caller's).
std::string ComposeTimeBytes(std::string_view timeText);

// The DOS packed date-time of DateText and TimeText, seconds 0. A year
// from 0 to 79 is 2000 to 2079, from 80 to 99 is 1980 to 1999. A part that
// is not a number counts as 0.
std::uint32_t PackMessageDate(std::string_view dateText, std::string_view timeText);

}  // namespace morvak::msgbase
