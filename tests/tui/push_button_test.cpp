/*
 * Checks a push button without a screen: how its label becomes a caption with a hot key, how the
 * caption is fitted into the width, and which keys and cells belong to the button.
 */
#include "tui/views/push_button.h"

#include <gtest/gtest.h>

#include "support/cp437.h"

namespace morvak::tui {
namespace {

TEST(PushButton, AmpersandMarksTheHotKeyAndTakesNoColumn) {
  struct Case {
    std::string_view label;
    std::string_view caption;
    std::optional<std::size_t> hotKey;
  };
  // The index counts in the caption, after the ampersand is gone: "Ab&bruch" gives 2, the second
  // 'b'. An ampersand with nothing behind it stays as text.
  const Case cases[] = {
      {"&Ok", "Ok", 0},
      {"Ab&bruch", "Abbruch", 2},
      {"Abbruch", "Abbruch", std::nullopt},
      {"Trailing&", "Trailing&", std::nullopt},
  };
  for (const auto& c : cases) {
    const PushButton button(c.label, 1, 1, 10, Command{3});
    EXPECT_EQ(button.Caption(), c.caption) << c.label;
    EXPECT_EQ(button.HotKeyIndex(), c.hotKey) << c.label;
  }
}

TEST(PushButton, FaceCentresTheCaptionInItsWidth) {
  // Width 8 less 2 letters leaves 6 blanks, 3 on each side. A caption wider than the button is cut
  // on the right.
  EXPECT_EQ(PushButton("&Ok", 1, 1, 8, Command{3}).Face(), "   Ok   ");
  EXPECT_EQ(PushButton("Abbruch", 1, 1, 9, Command{4}).Face(), " Abbruch ");
  EXPECT_EQ(PushButton("&Hilfe", 1, 1, 7, Command{31}).Face(), " Hilfe ");
  EXPECT_EQ(PushButton("Abbruch", 1, 1, 4, Command{4}).Face(), "Abbr");
}

TEST(PushButton, HotKeyMatchesLetterInEitherCaseAndAltLetter) {
  const PushButton ok("&Ok", 1, 1, 8, Command{3});
  struct Case {
    std::uint16_t key;
    bool plainLetters;
    bool pressed;
  };
  // An Alt code has no character in its low byte, so it can only be matched by its high byte, 0x18
  // for O.
  const Case cases[] = {
      {0x186F, true, true},    // o
      {0x184F, true, true},    // O (Shift)
      {0x1800, true, true},    // Alt-O
      {0x1800, false, true},   // Alt-O while an edit field has the focus
      {0x186F, false, false},  // o goes to the edit field then
      {0x1E61, true, false},   // a
      {0x1E00, true, false},   // Alt-A
      {0x1C0D, true, false},   // Enter
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ok.MatchesKey(c.key, c.plainLetters), c.pressed) << std::hex << c.key;
  }
  // Without an ampersand there is no hot key, not even the first letter.
  EXPECT_FALSE(PushButton("Abbruch", 1, 1, 9, Command{4}).MatchesKey(0x1E61, true));
}

TEST(PushButton, UmlautHotKeysMatchInEitherCase) {
  const PushButton button("&Übernehmen"_cp437, 1, 1, 12, Command{200});
  // In code page 437 'ü' is 0x81 and 'Ü' 0x9A, so the fixed distance between ASCII cases does not
  // apply. The cast keeps the code from being sign-extended.
  EXPECT_TRUE(button.MatchesKey(static_cast<std::uint8_t>("ü"_cp437[0]), true));
  EXPECT_TRUE(button.MatchesKey(static_cast<std::uint8_t>("Ü"_cp437[0]), true));
  EXPECT_FALSE(button.MatchesKey(static_cast<std::uint8_t>("ö"_cp437[0]), true));
}

TEST(PushButton, ContainsOnlyCellsOfItsRow) {
  const PushButton button("&Ok", 13, 5, 8, Command{3});
  EXPECT_TRUE(button.Contains(13, 5));
  // Column 13 and width 8 end at 13 + 8 - 1 = 20.
  EXPECT_TRUE(button.Contains(20, 5));
  EXPECT_FALSE(button.Contains(21, 5));
  EXPECT_FALSE(button.Contains(12, 5));
  EXPECT_FALSE(button.Contains(13, 6));
}

}  // namespace
}  // namespace morvak::tui
