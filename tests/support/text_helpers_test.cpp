#include "support/text_helpers.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "support/cp437.h"

namespace morvak::support {
namespace {

TEST(LongToStr, WritesPlainDecimalDigits) {
  const struct {
    std::int32_t value;
    std::string_view text;
  } cases[] = {
      {0, "0"},
      {65535, "65535"},
      {-1, "-1"},
      {std::numeric_limits<std::int32_t>::max(), "2147483647"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(LongToStr(c.value), c.text);
}

TEST(Hex, WritesFixedUpperCaseDigits) {
  EXPECT_EQ(HexByte(0), "00");
  EXPECT_EQ(HexByte(255), "FF");
  EXPECT_EQ(HexByte(0x9A), "9A");
  EXPECT_EQ(HexWord(10), "000A");
  EXPECT_EQ(HexWord(0xBEEF), "BEEF");
  EXPECT_EQ(HexLong(0), "00000000");
  EXPECT_EQ(HexLong(305419896), "12345678");
  EXPECT_EQ(HexLong(0xFFFFFFFF), "FFFFFFFF");
}

TEST(Hex, LowerCaseSerialAsTheReplyKludgeWritesIt) {
  EXPECT_EQ(LowerStr(HexLong(3735928559u)), "deadbeef");
}

// The characters @ [ ` { stand directly before and after the two letter ranges, so a range that is
// one too wide shows.
TEST(CaseConversion, TouchesOnlyAsciiLetters) {
  EXPECT_EQ(UpperStr("abc xyz 09 @[`{"), "ABC XYZ 09 @[`{");
  EXPECT_EQ(LowerStr("ABC XYZ 09 @[`{"), "abc xyz 09 @[`{");
  EXPECT_EQ(UpperStr("ä"_cp437), "ä"_cp437);
  EXPECT_EQ(LowerStr("ÄBC"_cp437), "Äbc"_cp437);
  EXPECT_EQ(LoCase('A'), 'a');
  EXPECT_EQ(LoCase('Z'), 'z');
  EXPECT_EQ(LoCase('@'), '@');
  EXPECT_EQ(LoCase('['), '[');
  EXPECT_EQ(LoCase('\x8E'), '\x8E');
}

TEST(PadTo, CutsOrFillsToTheLength) {
  const struct {
    std::string_view text;
    char fill;
    std::uint8_t length;
    std::string_view result;
  } cases[] = {
      {"1234567890123456789012345", ' ', 20, "12345678901234567890"},
      {"", 'x', 3, "xxx"},
      {"12345678901234567890", ' ', 20, "12345678901234567890"},
      {"07 Mar 95", ' ', 12, "07 Mar 95   "},
      {"abc", ' ', 0, ""},
      {"", ' ', 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PadTo(c.text, c.fill, c.length), c.result) << c.text;
}

TEST(CenterVisible, CentresWithTheExtraBlankOnTheRight) {
  EXPECT_EQ(CenterVisible("abc", 7), "  abc  ");
  EXPECT_EQ(CenterVisible("abc", 6), " abc  ");
  EXPECT_EQ(CenterVisible("", 3), "   ");
}

TEST(CenterVisible, ColorCodesTakeNoColumn) {
  // The literal is split because E is a hex digit, which the escape would otherwise swallow.
  const std::string text = "\x01" "Esc" "\x01" " Abbruch";  // 11 visible columns
  const std::string centred = CenterVisible(text, 20);
  // 20 - 11 leaves 9 blanks, 4 before and 5 after; with 13 bytes of text that makes 22.
  EXPECT_EQ(centred, "    \x01" "Esc\x01" " Abbruch     ");
  EXPECT_EQ(centred.size(), 22u);
  EXPECT_EQ(CenterVisible("\x02x\x03", 3), " \x02x\x03 ");
}

TEST(CenterVisible, ReturnsATextThatDoesNotFitUnchanged) {
  EXPECT_EQ(CenterVisible("abcdefgh", 5), "abcdefgh");
  EXPECT_EQ(CenterVisible("abcde", 5), "abcde");
}

TEST(CenterVisible, CentresInAWidthBeyond255) {
  // Width and codes are added whole: 255 + 2 does not wrap to 1.
  const std::string wide = "\x01" + std::string(10, 'a') + "\x01";
  const std::string in255 = CenterVisible(wide, 255);
  EXPECT_EQ(in255.size(), 257u);
  EXPECT_EQ(in255.find('\x01'), 122u);
  // A status row of a 300-column screen: 145 blanks left, 145 right.
  const std::string in300 = CenterVisible(wide, 300);
  EXPECT_EQ(in300, std::string(145, ' ') + wide + std::string(145, ' '));
  EXPECT_EQ(CenterVisible("abc", 256), std::string(126, ' ') + "abc" + std::string(127, ' '));
}

// The high word is (year - 1980) << 9 | month << 5 | day, the low word hour << 11 | minute << 5 |
// second / 2. For 7 March 1995, 14:05:09 that gives 0x1E67 and 0x70A4. Hundredths are dropped, and
// 2107 is the last year that fits the 7 bits.
TEST(PackedTime, PacksDateAndTimeWords) {
  const struct {
    LocalDateTime time;
    std::uint32_t packed;
  } cases[] = {
      {{1995, 3, 7, 14, 5, 9, 87}, 0x1E6770A4},
      {{1980, 1, 1, 0, 0, 0, 0}, 0x00210000},
      {{2107, 12, 31, 23, 59, 59, 99}, 0xFF9FBF7D},
      {{2024, 2, 29, 12, 30, 1, 0}, 0x585D63C0},
  };
  for (const auto& c : cases) EXPECT_EQ(PackDosDateTime(c.time), c.packed) << c.time;
}

TEST(PackedTime, CurrentPackedTimeReadsTheGivenClock) {
  FixedClock clock({1995, 3, 7, 14, 5, 9, 50});
  const std::uint32_t packed = CurrentPackedTime(clock);
  EXPECT_EQ(packed >> 16, 0x1E67u);
  EXPECT_EQ(packed & 0xFFFF, 0x70A4u);
  // Seconds count in pairs: 9 gives 4 and 10 gives 5, so this one step must change the low word.
  clock.Set({1995, 3, 7, 14, 5, 10, 0});
  EXPECT_EQ(CurrentPackedTime(clock) & 0xFFFF, 0x70A5u);
}

}  // namespace
}  // namespace morvak::support
