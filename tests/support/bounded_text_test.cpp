/*
 * Exercises a text of fixed capacity that cuts what does not fit instead of failing or growing.
 * The cut is checked for construction, assignment and append, at run time and in constant
 * expressions. Since the surplus is dropped before any comparison, equality looks at the kept
 * bytes and not at the capacity.
 */
#include "support/bounded_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace morvak::support {
namespace {

TEST(BoundedText, CutsLongerValuesOnConstructionAndAssignment) {
  BoundedText<5> text("abcdefgh");
  EXPECT_EQ(text, "abcde");
  EXPECT_EQ(text.Size(), 5u);

  text = std::string("xy");
  EXPECT_EQ(text, "xy");
  text = std::string_view("123456789");
  EXPECT_EQ(text.View(), "12345");
}

TEST(BoundedText, ShorterAssignmentLeavesNoTraceOfTheOldValue) {
  BoundedText<8> text("longtext");
  text = "ab";
  EXPECT_EQ(text, BoundedText<8>("ab"));
  // Index 2 lies past the new size but inside the capacity. An assignment that merely shortened
  // the size would still show the 'n' of "longtext" here.
  EXPECT_EQ(text[2], '\0');
  text.Clear();
  EXPECT_TRUE(text.Empty());
  EXPECT_EQ(text, "");
}

TEST(BoundedText, AppendStopsAtCapacity) {
  BoundedText<6> text("abc");
  // Three of six bytes are free, so "def" is taken and "gh" dropped.
  text.Append("defgh");
  EXPECT_EQ(text, "abcdef");
  text.Append("x");
  EXPECT_EQ(text, "abcdef");
}

TEST(BoundedText, KeepsEveryByteValueUnconverted) {
  const std::string bytes{'\0', '\x01', '\x81', '\xFF'};
  BoundedText<10> text(bytes);
  EXPECT_EQ(text.Size(), 4u);
  EXPECT_EQ(text.Str(), bytes);
}

TEST(BoundedText, ComparesWithTextsAndOtherCapacities) {
  const BoundedText<30> shortName("Hans");
  const BoundedText<79> longName("Hans");
  EXPECT_TRUE(shortName == longName);
  EXPECT_TRUE(shortName == std::string("Hans"));
  EXPECT_TRUE(shortName != "Hanso");
  EXPECT_TRUE(BoundedText<4>("abc") < BoundedText<4>("abd"));
  EXPECT_TRUE(BoundedText<4>("ab") < "abc");
  // Cutting makes a longer value equal to its first N bytes.
  EXPECT_EQ(BoundedText<3>("abcdef"), BoundedText<3>("abc"));
}

TEST(BoundedText, WorksAtCompileTimeAndPrints) {
  constexpr BoundedText<3> text("abcd");
  static_assert(text.View() == "abc");
  static_assert(BoundedText<255>::Capacity() == 255);
  std::ostringstream out;
  out << text;
  EXPECT_EQ(out.str(), "abc");
}

}  // namespace
}  // namespace morvak::support
