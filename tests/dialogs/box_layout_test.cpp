#include "dialogs/box_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/dialog_commands.h"
#include "dialogs/message_box.h"

namespace morvak::dialogs {
namespace {

using Lines = std::vector<std::string>;

TEST(ButtonWidth, CentresShortLabelsAndSkipsTheHotKeyMark) {
  struct Case {
    const char* label;
    int width;
  };
  // The width is the visible label plus 2, but at least 7 for an odd length and 8 for an even one,
  // which keeps the blanks on both sides equal: "&Hilfe" shows 5 characters and gets 7, "Abbruch"
  // shows 7 and gets 9. In "&&" one sign is the mark, which leaves 1 character.
  const Case cases[] = {
      {"&Ok", 8},      {"Abbruch", 9}, {"&Hilfe", 7}, {"", 8},
      {"Ok", 8},       {"A", 7},       {"&Abc", 7},   {"&Abcdef", 8},
      {"Abcdef", 8},   {"&&", 7},      {"Weiter&suchen", 14},
  };
  for (const Case& c : cases) EXPECT_EQ(ButtonWidth(c.label), c.width) << c.label;
}

TEST(WrapText, BreaksAtLineFeedsAndLastFittingBlank) {
  struct Case {
    const char* text;
    int maxLines;
    int maxWidth;
    Lines lines;
    int longest;
  };
  // Blanks at a break belong to neither line, so "aa   bb" leaves two lines of 2. A line feed at
  // the start yields an empty line, one at the end adds none.
  const Case cases[] = {
      {"", 15, 63, {}, 0},
      {"Datei fehlt", 15, 63, {"Datei fehlt"}, 11},
      {"eins\nzwei", 15, 63, {"eins", "zwei"}, 4},
      {"\nzwei", 15, 63, {"", "zwei"}, 4},
      {"eins\n", 15, 63, {"eins"}, 4},
      {"aaaa bbbb", 15, 4, {"aaaa", "bbbb"}, 4},
      {"aaa bbbbb cc", 15, 5, {"aaa", "bbbbb", "cc"}, 5},
      {"aa   bb", 15, 4, {"aa", "bb"}, 2},
      {"abcdefgh", 15, 5, {"abcde", "fgh"}, 5},
      {"ab cdefghij", 15, 5, {"ab", "cdefg", "hij"}, 5},
      {"a\nb\nc\nd", 2, 63, {"a", "b"}, 1},
      // A line feed right after a full-width line ends that line.
      {"abcd\nefg", 15, 5, {"abcd", "efg"}, 4},
      {"abcde\nfg", 15, 5, {"abcde", "fg"}, 5},
      {"&Ok\nAbbruch", 5, 20, {"&Ok", "Abbruch"}, 7},
  };
  for (const Case& c : cases) {
    const WrappedText wrapped = WrapText(c.text, c.maxLines, c.maxWidth);
    EXPECT_EQ(wrapped.Lines, c.lines) << c.text;
    EXPECT_EQ(wrapped.Longest, c.longest) << c.text;
  }
}

TEST(WrapText, CutsAWordLongerThanTheWidth) {
  const std::string word(64, 'x');
  const WrappedText wrapped = WrapText(word, 15, 63);
  EXPECT_EQ(wrapped.Lines, (Lines{std::string(63, 'x'), "x"}));
  EXPECT_EQ(wrapped.Longest, 63);
}

TEST(WrapText, KeepsOnlyTheFirstFifteenLines) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "Zeile " + std::to_string(i) + "\n";
  const WrappedText wrapped = WrapText(text, 15, 63);
  ASSERT_EQ(wrapped.Lines.size(), 15u);
  EXPECT_EQ(wrapped.Lines.back(), "Zeile 14");
}

// Help is passed as not installed, so these layouts have no help button.
BoxLayout MessageLayout(std::string_view text, std::string_view title) {
  return LayoutDialogBox(MessageBoxRequest(title, text), 80, 25, false);
}

TEST(LayoutDialogBox, ShortMessageGetsMinimumWidthAndCentredText) {
  const BoxLayout layout = MessageLayout("Datei fehlt !", "Fehlermeldung");
  EXPECT_EQ(layout.Width, 34);
  // One text row gives height 5, so Y1 = (25 - 5) / 2 + 1 = 11. The 13 characters start at (34 -
  // 13) / 2 + 1 = 11, while the button column has no 1 added: (34 - 8) / 2 = 13.
  EXPECT_EQ(layout.Inner, (BoxRect{24, 11, 57, 15}));
  EXPECT_EQ(layout.TextRows, (std::vector<TextPlace>{{2, 11, "Datei fehlt !"}}));
  EXPECT_EQ(layout.Buttons, (std::vector<ButtonPlace>{{4, 13, 8, "&Ok", tui::Command{3}, true}}));
}

TEST(LayoutDialogBox, SeveralLinesStartAtColumnThree) {
  const BoxLayout layout = MessageLayout("erste Zeile\nzweite", "");
  EXPECT_EQ(layout.TextRows,
            (std::vector<TextPlace>{{2, 3, "erste Zeile"}, {3, 3, "zweite"}}));
  EXPECT_EQ(layout.Inner, (BoxRect{24, 10, 57, 15}));
  EXPECT_EQ(layout.Buttons.at(0).Row, 5);
}

TEST(LayoutDialogBox, WidthFollowsLongestOfTextTitleAndButtons) {
  struct Case {
    std::string text;
    std::string title;
    int width;
  };
  // A title needs 12 columns more than its length and a text 4, with 34 as the minimum, so 22 is
  // the longest title that does not widen the box. The text of 70 is first wrapped at 63, hence
  // 67.
  const Case cases[] = {
      {"kurz", std::string(22, 't'), 34},
      {"kurz", std::string(23, 't'), 35},
      {"kurz", std::string(40, 't'), 52},
      {std::string(45, 'w'), "", 49},
      {std::string(70, 'w'), "", 67},
  };
  for (const Case& c : cases) {
    const BoxLayout layout = MessageLayout(c.text, c.title);
    EXPECT_EQ(layout.Width, c.width) << c.title.size() << " " << c.text.size();
    EXPECT_EQ(layout.Inner.X1, (80 - c.width) / 2 + 1);
  }
}

TEST(LayoutDialogBox, TallMessageShowsFifteenLinesCentredVertically) {
  std::string text;
  for (int i = 0; i < 18; ++i) text += "Zeile\n";
  const BoxLayout layout = MessageLayout(text, "");
  EXPECT_EQ(layout.Rows, 15);
  EXPECT_EQ(layout.TextRows.size(), 15u);
  // 15 rows plus 4 make 19, so Y1 = (25 - 19) / 2 + 1 = 4.
  EXPECT_EQ(layout.Inner, (BoxRect{24, 4, 57, 22}));
}

TEST(LayoutDialogBox, ButtonsStandThreeColumnsApartWithTheirCommands) {
  BoxRequest request;
  request.Text = "Nummer (1..250) :";
  request.Labels = "&Ok\nAbbruch\nDrei";
  request.Commands = kPromptCommands;
  request.CommandCount = 2;
  request.DefaultButton = 1;
  request.ExtraRows = 2;
  const BoxLayout layout = LayoutDialogBox(request, 80, 25, false);
  // 8 + 3 + 9 + 3 + 8 = 31 columns of buttons, centred in 35.
  EXPECT_EQ(layout.Width, 35);
  EXPECT_EQ(layout.Rows, 3);
  EXPECT_EQ(layout.Buttons, (std::vector<ButtonPlace>{{6, 2, 8, "&Ok", tui::Command{3}, true},
                                                      {6, 13, 9, "Abbruch", tui::Command{4}, false},
                                                      {6, 25, 8, "Drei", tui::Command{0}, false}}));
}

TEST(LayoutDialogBox, CommandsBeyondTheCountOrTheListAreZero) {
  const tui::Command commands[] = {tui::Command{3}, tui::Command{4}};
  BoxRequest request;
  request.Labels = "a\nb";
  request.Commands = commands;
  request.CommandCount = 1;
  EXPECT_EQ(LayoutDialogBox(request, 80, 25, false).Buttons.at(1).Command, tui::Command::None);
  // Now the count exceeds the list, and the length of the span is what leaves the second button
  // without a command.
  request.CommandCount = 9;
  request.Commands = std::span<const tui::Command>(commands, 1);
  EXPECT_EQ(LayoutDialogBox(request, 80, 25, false).Buttons.at(1).Command, tui::Command::None);
}

TEST(LayoutDialogBox, HelpButtonFollowsTheOthersOnlyWhenHelpIsInstalled) {
  BoxRequest request;
  request.Text = "Text";
  request.Labels = "&Ok";
  request.Commands = kMessageBoxCommands;
  request.CommandCount = 1;
  EXPECT_EQ(LayoutDialogBox(request, 80, 25, false).Buttons.size(), 1u);
  const BoxLayout layout = LayoutDialogBox(request, 80, 25, true);
  // "&Ok" + gap + "&Hilfe": 8 + 3 + 7 = 18.
  EXPECT_EQ(layout.Buttons, (std::vector<ButtonPlace>{{4, 8, 8, "&Ok", tui::Command{3}, false},
                                                      {4, 19, 7, "&Hilfe", tui::Command{31}, false}}));
}

}  // namespace
}  // namespace morvak::dialogs
