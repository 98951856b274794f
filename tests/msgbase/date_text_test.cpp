/*
 * Drives the date conversions with tables of inputs and exact results. The texts go from a message
 * header's 20-character date to an MM-DD-YY date and an HH:MM time, from those back to header
 * bytes, and into one packed 32-bit number. The functions take all their input as arguments and
 * the cases share no state, so rows can be added in any order. Malformed input matters as much as
 * good input here, because odd results such as "9:050" are part of the expected behaviour.
 */
#include "msgbase/date_text.h"

#include <gtest/gtest.h>

#include <string>

namespace morvak::msgbase {
namespace {

TEST(ParseDateText, RecognisesEveryLayout) {
  struct Case {
    std::string text;
    std::string date;
    std::string time;
  };
  // The parts are cut at fixed columns and blanks then turn into zeros. In "6  Sep 89  9:05" the
  // day columns hold "6 ", which gives "60", and the five time columns hold "9:05 ", which gives
  // "9:050".
  const Case cases[] = {
      {"06 Sep 89  19:30:00", "09-06-89", "19:30"},   // two blanks before the time
      {"06 sep 89 19:30", "09-06-89", "19:30"},       // one blank, month in lower case
      {"Wed  6 Sep 89 19:30", "09-06-89", "19:30"},   // weekday, day with a blank
      {"Thu 31 DEC 99 23:59", "12-31-99", "23:59"},   // weekday, upper-case month
      {"06-09-1989 19:30", "09-06-89", "19:30"},      // numeric with four-digit year
      {"06 Foo 89  19:30:00", "00-06-89", "19:30"},   // unknown month name is 0
      {"6  Sep 89  9:05", "09-60-89", "9:050"},       // blanks become zeros wherever they are
      {"", "00-00-00", "00000"},                      // all blanks: first layout
      {"01 Jan 00  00:00:00trailing", "01-01-00", "00:00"},  // only 20 characters count
  };
  for (const Case& c : cases) {
    const auto result = ParseDateText(c.text);
    ASSERT_TRUE(result.has_value()) << '"' << c.text << '"';
    EXPECT_EQ(result->DateText, c.date) << '"' << c.text << '"';
    EXPECT_EQ(result->TimeText, c.time) << '"' << c.text << '"';
  }
}

TEST(ParseDateText, StopsAtTheNul) {
  // The length is passed because a string built from the bare literal would stop at the NUL and
  // leave nothing behind it to ignore.
  const std::string text("06 Sep 89  19:30\0:00", 20);
  const auto result = ParseDateText(text);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->TimeText, "19:30");
  const auto empty = ParseDateText(std::string("\0Wed  6 Sep 89", 14));
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->DateText, "00-00-00");
}

TEST(ParseDateText, RefusesOtherTexts) {
  for (const std::string text : {"1989-09-06 19:30", "19890906", "Sept 6 1989", "1.9.89 19:30"}) {
    EXPECT_EQ(ParseDateText(text), std::nullopt) << '"' << text << '"';
  }
}

TEST(MonthName, NamesOneToTwelveAndMarksOthers) {
  EXPECT_EQ(MonthName(1), "Jan");
  EXPECT_EQ(MonthName(9), "Sep");
  EXPECT_EQ(MonthName(12), "Dec");
  EXPECT_EQ(MonthName(0), "???");
  EXPECT_EQ(MonthName(13), "???");
}

TEST(ComposeDateBytes, WritesDayMonthNameYearAndTwoBlanks) {
  struct Case {
    std::string dateText;
    std::string bytes;
  };
  const Case cases[] = {
      {"09-06-89", "06 Sep 89  "},
      {"12-31-99", "31 Dec 99  "},
      {"13-01-20", "01 ??? 20  "},
      {"xx-01-20", "01 ??? 20  "},
      {" 9-01-20", "01 Sep 20  "},
      {"09-06", "06 Sep     "},
      {"", "   ???     "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComposeDateBytes(c.dateText), c.bytes) << '"' << c.dateText << '"';
  }
}

// The text ":00" is added first and the result cut to eight characters, so "19:30:45" loses the
// addition again and keeps its own seconds.
TEST(ComposeTimeBytes, AppendsZeroSecondsAndKeepsEightCharacters) {
  EXPECT_EQ(ComposeTimeBytes("19:30"), "19:30:00");
  EXPECT_EQ(ComposeTimeBytes("9:30"), "9:30:00");
  EXPECT_EQ(ComposeTimeBytes("19:30:45"), "19:30:45");
  EXPECT_EQ(ComposeTimeBytes(""), ":00");
}

TEST(PackMessageDate, MapsTwoDigitYearsAroundTheCenturyAt80) {
  struct Case {
    std::string date;
    std::string time;
    std::uint32_t packed;
  };
  // The upper half holds year since 1980, month and day, the lower half hour and minute. For
  // 03-07-95 that is 15<<9 | 3<<5 | 7 = 0x1E67, and 14:05 gives 14<<11 | 5<<5 = 0x70A0. In the
  // last row the minute is added, not masked: 19<<11 plus 76<<5 is 0xA180, which reads as 20:12.
  const Case cases[] = {
      {"03-07-95", "14:05", 0x1E6770A0u},
      {"01-01-79", "00:00", ((2079u - 1980) << 9 | 1 << 5 | 1) << 16},
      {"01-01-80", "00:00", (0u << 9 | 1 << 5 | 1) << 16},
      {"01-01-00", "00:00", ((2000u - 1980) << 9 | 1 << 5 | 1) << 16},
      {"xx-yy-zz", "aa:bb", ((2000u - 1980) << 9) << 16},
      {"09-06-89", "19:76", 0x1326A180u},  // the fallback minute carries into the hour
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PackMessageDate(c.date, c.time), c.packed) << c.date << ' ' << c.time;
  }
}

}  // namespace
}  // namespace morvak::msgbase
