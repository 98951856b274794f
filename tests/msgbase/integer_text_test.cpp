/*
 * Checks the strict conversion of a text to a signed 32-bit number: the whole text must convert,
 * or the result is empty. Leading blanks and one sign are accepted, but a trailing blank is not.
 */
#include "msgbase/integer_text.h"

#include <gtest/gtest.h>

#include <string>

namespace morvak::msgbase {
namespace {

TEST(ConvertInteger, ReadsDecimalAndDollarHexTexts) {
  struct Case {
    std::string text;
    std::optional<std::int32_t> value;
  };
  // Hexadecimal values fill the 32 bits as a pattern, so "$FFFFFFFF" is -1, whereas decimal
  // 2147483648 is refused. Leading zeros do not count towards the size, which is why the long
  // DEADBEEF text fits.
  const Case cases[] = {
      {"0", 0},
      {"00012", 12},
      {"31999", 31999},
      {"  42", 42},
      {"+7", 7},
      {"-1", -1},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$1f", 31},
      {"$12AB", 4779},
      {"$000012ab", 4779},
      {"$FFFFFFFF", -1},
      {"$0000000000DEADBEEF", static_cast<std::int32_t>(0xDEADBEEFu)},
      {"-$10", -16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertInteger(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(ConvertInteger, RefusesTextsThatDoNotConvertCompletely) {
  const std::string bad[] = {
      "",         " ",       "+",          "-",    "$",           "12A",  "12 ",
      "1.5",      "0x10",    "2147483648", "-2147483649",         "$123456789",
      "$12G",     "100fido", "$-5",        "+-3",  "99999999999999999999",
  };
  for (const std::string& text : bad) {
    EXPECT_EQ(ConvertInteger(text), std::nullopt) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace morvak::msgbase
