/*
 * Checks the toolkit's German error texts byte for byte in code page 437, and the lookup from an
 * error code to such a text or to an empty one.
 */
#include "tui/views/toolkit_messages.h"

#include <gtest/gtest.h>

namespace morvak::tui {
namespace {

TEST(ToolkitMessages, GermanTextsAreCodePage437) {
  EXPECT_EQ(kNoMemoryText, support::Utf8ToCp437("Nicht genügend Speicher für Operation"));
  EXPECT_EQ(kInvalidCharacterText, support::Utf8ToCp437("Ungültiges Zeichen"));
  EXPECT_EQ(static_cast<unsigned char>(kInvalidCharacterText[3]), 0x81);  // ü
}

TEST(ToolkitMessages, TextForAnErrorCode) {
  struct Case {
    std::uint16_t code;
    std::string_view text;
  };
  // 28008 ends in 008 like 10008 and still gets no text, so the last digits alone do not decide.
  const Case cases[] = {
      {8, kNoMemoryText},     {10008, kNoMemoryText}, {20008, kNoMemoryText},
      {27005, kInvalidCharacterText}, {7005, {}},     {0, {}},
      {8100, {}},             {28008, {}},             {27110, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ToolkitMessage(c.code), c.text) << c.code;
}

}  // namespace
}  // namespace morvak::tui
