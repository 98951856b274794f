/*
 * Translates message dates between the header's text, the "MM-DD-YY" and "HH:MM" pair, and the
 * packed DOS form. Parsing picks a layout from a few marker characters, cuts fixed columns and
 * fills blanks with zeros. Composing and packing cut the same pair by column again, so they depend
 * on its month-first order. No function here keeps state between calls.
 */
#include "msgbase/date_text.h"

#include <algorithm>
#include <array>
#include <ostream>

#include "msgbase/integer_text.h"
#include "msgbase/msg_header.h"
#include "support/text_helpers.h"

namespace morvak::msgbase {
namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Characters `from` to `to` of `text`, counting from 1 as the layouts do;
// shorter when the text ends first.
std::string_view Chars(std::string_view text, std::size_t from, std::size_t to) {
  // A start beyond the end would make substr throw; a short date text gives an empty part instead.
  if (from > text.size()) {
    return {};
  }
  return text.substr(from - 1, to - from + 1);
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Gives 1 to 12, or 0 for an unknown name, which MonthDayYear then writes as "00".
int MonthNumber(std::string_view name) {
  for (std::size_t i = 0; i < kMonthNames.size(); ++i) {
    const std::string_view month = kMonthNames[i];
    if (name.size() == 3 && Upper(name[0]) == Upper(month[0]) && Upper(name[1]) == Upper(month[1]) &&
        Upper(name[2]) == Upper(month[2])) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

std::string TwoDigits(int value) {
  if (value >= 0 && value <= 99) {
    return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
  }
  return std::to_string(value);
}

std::string MonthDayYear(std::string_view monthName, std::string_view day, std::string_view year) {
  std::string date = TwoDigits(MonthNumber(monthName));
  date.append("-").append(day).append("-").append(year);
  return date;
}

// Turns a blank-padded part such as " 6" into "06"; `count` may exceed the text's length.
void BlanksToZeros(std::string& text, std::size_t count) {
  for (std::size_t i = 0; i < text.size() && i < count; ++i) {
    if (text[i] == ' ') {
      text[i] = '0';
    }
  }
}

// Cuts or fills to exactly `length` characters, so the header columns that follow keep their
// offsets: "5" becomes "5 " for length 2.
std::string PaddedTo(std::string_view text, std::size_t length) {
  std::string padded(text.substr(0, length));
  padded.resize(length, ' ');
  return padded;
}

int NumberOr0(std::string_view text) { return ConvertInteger(text).value_or(0); }

}  // namespace

std::ostream& operator<<(std::ostream& out, const MessageDate& date) {
  return out << '"' << date.DateText << "\" \"" << date.TimeText << '"';
}

std::string_view MonthName(int month) {
  if (month < 1 || month > 12) {
    return "???";
  }
  return kMonthNames[static_cast<std::size_t>(month - 1)];
}

std::optional<MessageDate> ParseDateText(std::string_view headerText) {
  // Without a NUL, find gives npos and the minimum falls back to the limit, so the copy below
  // cannot run past the array.
  const std::string_view text = headerText.substr(0, std::min(headerText.find('\0'), kDateTimeTextLength));
  std::array<char, kDateTimeTextLength> padded;
  padded.fill(' ');
  std::copy(text.begin(), text.end(), padded.begin());
  const std::string_view t(padded.data(), padded.size());
  MessageDate result;
  if (t[2] == ' ') {
    // "06 Sep 89  19:30:00" has its second blank at index 10 and its time at 12 to 16; with a
    // single blank, index 10 already holds the first hour digit and the time is at 11 to 15.
    result.TimeText = t[10] == ' ' ? Chars(t, 12, 16) : Chars(t, 11, 15);
    result.DateText = MonthDayYear(Chars(t, 4, 6), Chars(t, 1, 2), Chars(t, 8, 9));
  } else if (t[3] == ' ') {
    // The weekday moves each column: in "Wed  6 Sep 89 19:30" the day is " 6" at 5 to 6, the month
    // is at 8 to 10 and the year at 12 to 13.
    result.TimeText = Chars(t, 15, 19);
    result.DateText = MonthDayYear(Chars(t, 8, 10), Chars(t, 5, 6), Chars(t, 12, 13));
  } else if (t[2] == '-') {
    result.TimeText = Chars(t, 12, 16);
    // Swaps day and month and carries their hyphens along: "06-09-1989" gives "09-" + "06-" +
    // "89", so "09-06-89".
    result.DateText.append(Chars(t, 4, 6)).append(Chars(t, 1, 3)).append(Chars(t, 9, 10));
  } else {
    return std::nullopt;
  }
  BlanksToZeros(result.TimeText, 5);
  BlanksToZeros(result.DateText, 8);
  if (result.DateText.size() != 8 || result.TimeText.size() != 5) {
    return std::nullopt;
  }
  return result;
}

std::string ComposeDateBytes(std::string_view dateText) {
  const int month = NumberOr0(Chars(dateText, 1, 2));
  std::string bytes = PaddedTo(Chars(dateText, 4, 5), 2);
  bytes.append(" ").append(MonthName(month)).append(" ");
  bytes.append(PaddedTo(Chars(dateText, 7, 8), 2)).append("  ");
  return bytes;
}

std::string ComposeTimeBytes(std::string_view timeText) {
  std::string bytes(timeText);
  bytes.append(":00");
  // "19:30" becomes "19:30:00", while an argument that already has eight characters loses the
  // addition again.
  return bytes.substr(0, 8);
}

std::uint32_t PackMessageDate(std::string_view dateText, std::string_view timeText) {
  const int shortYear = NumberOr0(Chars(dateText, 7, 8));
  // Packed DOS dates begin in 1980, so 80 is the lowest value that can belong to the 1900s: 80
  // gives 1980, 79 gives 2079.
  const int year = shortYear <= 79 ? shortYear + 2000 : shortYear + 1900;
  support::LocalDateTime stamp;
  stamp.Year = year;
  stamp.Month = NumberOr0(Chars(dateText, 1, 2));
  stamp.Day = NumberOr0(Chars(dateText, 4, 5));
  stamp.Hour = NumberOr0(Chars(timeText, 1, 2));
  stamp.Minute = NumberOr0(Chars(timeText, 4, 5));
  stamp.Second = 0;
  return support::PackDosDateTime(stamp);
}

}  // namespace morvak::msgbase
