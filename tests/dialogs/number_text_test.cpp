/*
 * Checks how the text of a number prompt is read, tested and laid out, without a terminal. A text
 * becomes a 32-bit number first, is then compared with the bounds, and is last stored in the width
 * of the chosen kind. The other tests cover the prompt line with its range and the width and
 * picture of the input field. The longer case lists are tables whose loop names the failing text.
 */
#include "dialogs/number_text.h"

#include <gtest/gtest.h>

#include <optional>

namespace morvak::dialogs {
namespace {

// The sign stands before the $ of a hexadecimal number, so "-$10" is -16. Blanks are skipped in
// front only: "  42" gives 42 but "12 " is refused. Hexadecimal digits are a magnitude, not a bit
// pattern, so "$80000000" is too large and does not become INT32_MIN.
TEST(ParseNumberText, AcceptsDecimalAndHexWithSignAndLeadingBlanks) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> number;
  };
  const Case cases[] = {
      {"0", 0},
      {"250", 250},
      {"  42", 42},
      {"+7", 7},
      {"-5", -5},
      {"$FF", 255},
      {"$ff", 255},
      {"-$10", -16},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$7FFFFFFF", 2147483647},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"12 ", std::nullopt},
      {"1a", std::nullopt},
      {"$G", std::nullopt},
      {"--1", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"$80000000", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseNumberText(c.text), c.number) << '"' << c.text << '"';
}

// A text that parses is stored even when its number is refused; a text that is no number leaves
// the 77. So 300 fails 0..255 and is stored as 300 - 256 = 44, while 200 passes -200..200 and then
// reads as 200 - 256 = -56 in a signed byte.
TEST(CheckNumberText, TestsTheRangeBeforeNarrowingAndStoresInTheKindsWidth) {
  struct Case {
    NumberKind kind;
    std::int32_t lo, hi;
    const char* text;
    bool accepted;
    std::int32_t value;  // the variable afterwards; it starts at 77
  };
  const Case cases[] = {
      {NumberKind::Signed32, 1, 250, "17", true, 17},
      {NumberKind::Signed32, 1, 250, "251", false, 251},
      {NumberKind::Signed32, 1, 250, "0", false, 0},
      {NumberKind::Signed32, 1, 250, "", false, 77},
      {NumberKind::Signed32, 1, 250, "17 ", false, 77},
      {NumberKind::Unsigned8, 0, 255, "300", false, 44},
      {NumberKind::Unsigned8, 0, 255, "255", true, 255},
      {NumberKind::Signed8, -200, 200, "200", true, -56},
      {NumberKind::Signed16, -40000, 40000, "-40000", true, 25536},
      {NumberKind::Unsigned16, -1, 1, "-1", true, 65535},
      {NumberKind::Signed32, -5, 5, "-5", true, -5},
  };
  for (const Case& c : cases) {
    std::int32_t value = 77;
    EXPECT_EQ(CheckNumberText(c.kind, c.lo, c.hi, c.text, value), c.accepted) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(NarrowToKind, ReadsTheVariableInItsWidthAndSignedness) {
  EXPECT_EQ(NarrowToKind(NumberKind::Signed8, 255), -1);
  EXPECT_EQ(NarrowToKind(NumberKind::Unsigned8, -1), 255);
  EXPECT_EQ(NarrowToKind(NumberKind::Signed16, 65535), -1);
  EXPECT_EQ(NarrowToKind(NumberKind::Unsigned16, -1), 65535);
  EXPECT_EQ(NarrowToKind(NumberKind::Signed32, -1), -1);
  EXPECT_TRUE(IsKnownKind(NumberKind::Unsigned16));
  EXPECT_FALSE(IsKnownKind(static_cast<NumberKind>(5)));
}

// A closing colon and the blanks before it are dropped first, so "Nummer :" and "Nummer " both
// lead to a single blank before the bracket.
TEST(BuildPromptText, AppendsTheRangeAndAColon) {
  struct Case {
    const char* prompt;
    std::int32_t lo, hi;
    const char* text;
  };
  const Case cases[] = {
      {"Nummer der Nachricht:", 1, 250, "Nummer der Nachricht (1..250) :"},
      {"Nummer der Nachricht", 1, 250, "Nummer der Nachricht (1..250) :"},
      {"Nummer ", 1, 250, "Nummer (1..250) :"},
      {"Nummer :", -5, 5, "Nummer (-5..5) :"},
      {"", 0, 255, " (0..255) :"},
      {":", 0, 9, " (0..9) :"},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildPromptText(c.prompt, c.lo, c.hi), c.text) << c.prompt;
}

TEST(BuildPromptText, StaysWithinTheTextLimit) {
  // The 255 characters and the nine of " (1..9) :" would make 264; the result stops at 255.
  EXPECT_EQ(BuildPromptText(std::string(255, 'p'), 1, 9).size(), 255u);
}

TEST(PromptField, WidthIsTheLongerBoundAndPictureFollowsTheKind) {
  EXPECT_EQ(PromptFieldWidth(1, 250), 3);
  EXPECT_EQ(PromptFieldWidth(-5, 5), 2);
  EXPECT_EQ(PromptFieldWidth(-100, 5), 4);
  // "-2147483648" takes eleven characters, its sign included.
  EXPECT_EQ(PromptFieldWidth(INT32_MIN, 0), 11);
  EXPECT_EQ(PromptPicture(NumberKind::Signed32, 3), "###");
  EXPECT_EQ(PromptPicture(NumberKind::Signed8, 2), "##");
  EXPECT_EQ(PromptPicture(NumberKind::Unsigned8, 3), "999");
  EXPECT_EQ(PromptPicture(NumberKind::Unsigned16, 5), "99999");
}

}  // namespace
}  // namespace morvak::dialogs
