// The boxes of a real run in tmux: the keys an operator tries in the number
// prompt, the move/size prompt on the status row (centred however wide the
// terminal, above every shadow), and the cursors a box leaves behind.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/hatch_setup.h"
#include "testing/tmux_session.h"

namespace morvak::e2e {
namespace {

using test::FrameAt;
using test::TmuxSession;
using test::WaitForFrame;
using test::WaitUntil;

constexpr const char* kEntryFrame = "┌ MORVAK v1.0 ";

// The prompt's range ends at the highest number in the folder: netmails 1
// to 30 (at most) and the highest.
void WriteNetmailsUpTo(HatchSetup& setup, int highest) {
  setup.WriteNetmails(highest < 30 ? highest : 30, 2);
  if (highest <= 30) return;
  test::Netmail mail;
  mail.Subject = "Netmail " + std::to_string(highest);
  setup.WriteNetmail(highest, mail);
}

struct PromptKeys {
  const char* name;
  int highest;                    // the prompt's range is 1 to this
  std::vector<std::string> keys;  // tmux key names; a digit is typed as itself
  int answer;                     // the netmail the entry screen then shows
};

void PrintTo(const PromptKeys& keys, std::ostream* out) { *out << keys.name; }

class NumberPromptInTmux : public ::testing::TestWithParam<PromptKeys> {};

TEST_P(NumberPromptInTmux, TheKeysEndThePromptWithTheNumberMeant) {
  const PromptKeys& c = GetParam();
  HatchSetup setup;
  WriteNetmailsUpTo(setup, c.highest);
  TmuxSession tmux(setup.Dir(), setup.Command());
  ASSERT_TRUE(tmux.WaitFor("(1.." + std::to_string(c.highest) + ") :")) << tmux.Screen();
  ASSERT_TRUE(tmux.Keys(c.keys));
  ASSERT_TRUE(tmux.WaitFor(kEntryFrame)) << tmux.Screen();
  const std::string subject = "Netmail " + std::to_string(c.answer) + " ";
  EXPECT_EQ(tmux.TextAt(6, 7, static_cast<int>(subject.size())), subject);
  tmux.Keys({"Escape"});
  EXPECT_EQ(tmux.WaitExit(), 0);
}

// The field shows "0" when the prompt opens.
INSTANTIATE_TEST_SUITE_P(
    Sequences, NumberPromptInTmux,
    ::testing::Values(PromptKeys{"Digit", 4, {"3", "Enter"}, 3},
                      PromptKeys{"BackspaceFirst", 4, {"BSpace", "3", "Enter"}, 3},
                      PromptKeys{"DelFirst", 4, {"DC", "3", "Enter"}, 3},
                      PromptKeys{"CtrlYFirst", 4, {"C-y", "3", "Enter"}, 3},
                      PromptKeys{"EndBackspace", 4, {"End", "BSpace", "3", "Enter"}, 3},
                      PromptKeys{"RefusedThenCorrected", 4, {"9", "Enter", "BSpace", "3", "Enter"}, 3},
                      PromptKeys{"ThreeDigitsLessOne", 250, {"1", "2", "3", "BSpace", "Enter"}, 12},
                      PromptKeys{"ThreeDigitsRefusedLessOne", 250, {"2", "5", "1", "Enter", "BSpace", "Enter"}, 25}),
    [](const auto& info) { return std::string(info.param.name); });

// "Bitte die Nummer des MSG-Files eingeben (1..9) :" and the line above it
// make an inner area of 52 x 8 from column 15, row 9 on 80 x 25: frame
// columns 14 to 67, rows 8 to 17; the one-cell field on column 41, row 13.
constexpr int kPromptLeft = 14;
constexpr int kPromptRight = 67;

// The attributes of the last row up to the prompt's last column (72 on 80
// columns; tmux captures no trailing blanks): n for 70h, H for 74h.
std::string StatusRowAttrs(const TmuxSession& tmux) {
  std::string attrs;
  const auto cells = tmux.Cells();
  for (std::size_t column = 0; column < 72; ++column) {
    const std::uint8_t attr = cells.back()[column].Attr;
    attrs += attr == 0x70 ? 'n' : attr == 0x74 ? 'H' : '?';
  }
  return attrs;
}

TEST(MoveSizePromptInTmux, StandsAboveTheShadowOfABoxOnTheLastRowsAndOfAZoomedOne) {
  HatchSetup setup;
  setup.WriteNetmails(9, 2);
  TmuxSession tmux(setup.Dir(), setup.Command());
  ASSERT_TRUE(WaitForFrame(tmux, kPromptLeft, 8, kPromptRight, 17)) << tmux.Screen();

  // Moved down: the frame ends on row 24, its shadow falls on row 25.
  tmux.Keys({"C-F5", "PageDown"});
  ASSERT_TRUE(WaitForFrame(tmux, kPromptLeft, 15, kPromptRight, 24)) << tmux.Screen();
  ASSERT_TRUE(WaitUntil([&] { return tmux.TextAt(25, 1, 80).find("Verschieben") != std::string::npos; }));
  EXPECT_EQ(StatusRowAttrs(tmux).find('?'), std::string::npos) << StatusRowAttrs(tmux);
  tmux.Keys({"Enter"});
  // Once the prompt is gone, the shadow is on the row again.
  ASSERT_TRUE(WaitUntil([&] { return tmux.TextAt(25, 1, 80).find("Verschieben") == std::string::npos; }));
  EXPECT_EQ(tmux.Cells().back()[20].Attr, 0x08);

  // Zoomed, the box's shadow covers row 25 from column 3 on.
  tmux.Keys({"F5"});
  ASSERT_TRUE(WaitForFrame(tmux, 1, 2, 80, 24)) << tmux.Screen();
  tmux.Keys({"C-F5"});
  ASSERT_TRUE(WaitUntil([&] { return tmux.TextAt(25, 1, 80).find("Verschieben") != std::string::npos; }));
  EXPECT_EQ(StatusRowAttrs(tmux).find('?'), std::string::npos) << StatusRowAttrs(tmux);
  tmux.Keys({"Escape", "Escape"});
  EXPECT_EQ(tmux.WaitExit(), 0);
}

TEST(MoveSizePromptInTmux, IsCentredOnA300ColumnTerminal) {
  // "Shift←↑↓→ Größe verändern  ←↑↓→ Verschieben  Enter Ok  Esc Hoppla":
  // 65 columns, 117 blanks to its left on 300, 7 on 80.
  for (const int columns : {80, 300}) {
    HatchSetup setup;
    setup.WriteNetmails(9, 2);
    TmuxSession tmux(setup.Dir(), setup.Command(), columns, 25);
    ASSERT_TRUE(tmux.WaitFor("(1..9) :")) << tmux.Screen();
    tmux.Keys({"C-F5"});
    ASSERT_TRUE(WaitUntil([&] { return tmux.TextAt(25, 1, columns).find("Hoppla") != std::string::npos; }))
        << tmux.Screen();
    const int left = (columns - 65) / 2;
    EXPECT_EQ(tmux.TextAt(25, 1, left + 5), std::string(static_cast<std::size_t>(left), ' ') + "Shift")
        << columns;
    EXPECT_EQ(tmux.TextAt(25, left + 56, 11), "Esc Hoppla ") << columns;
    const auto cells = tmux.Cells();
    EXPECT_EQ(cells.back()[static_cast<std::size_t>(left - 1)].Attr, 0x70) << columns;
    EXPECT_EQ(cells.back()[static_cast<std::size_t>(left)].Attr, 0x74) << columns;
    tmux.Keys({"Escape", "Escape"});
    EXPECT_EQ(tmux.WaitExit(), 0);
  }
}

TEST(BoxCursorsInTmux, ThePromptShrunkBelowItsFieldHidesTheTextCursor) {
  HatchSetup setup;
  setup.WriteNetmails(9, 2);
  TmuxSession tmux(setup.Dir(), setup.Command());
  ASSERT_TRUE(WaitForFrame(tmux, kPromptLeft, 8, kPromptRight, 17)) << tmux.Screen();
  EXPECT_EQ(tmux.Cursor(), (std::pair<int, int>{41, 13}));

  // The smallest box: 14 columns of frame (the empty title's minimum), one
  // inner row; the field lies outside it.
  tmux.Keys({"C-F5", "S-Home", "S-PageUp", "Enter"});
  ASSERT_TRUE(WaitForFrame(tmux, kPromptLeft, 8, kPromptLeft + 13, 10)) << tmux.Screen();
  EXPECT_TRUE(WaitUntil([&] { return tmux.Format("#{cursor_flag}") == "0"; }))
      << tmux.Format("#{cursor_x} #{cursor_y} #{cursor_flag}");

  // Sized back over the field, the cursor is on it again.
  tmux.Keys({"C-F5", "S-End", "S-PageDown", "Enter"});
  EXPECT_TRUE(WaitUntil([&] { return !FrameAt(tmux, kPromptLeft, 8, kPromptLeft + 13, 10); })) << tmux.Screen();
  EXPECT_EQ(tmux.Cursor(), (std::pair<int, int>{41, 13})) << tmux.Screen();
  tmux.Keys({"Escape"});
  EXPECT_EQ(tmux.WaitExit(), 0);
}

TEST(BoxCursorsInTmux, AfterAnErrorBoxTheMouseCursorIsWhereThePointerMovedMeanwhile) {
  HatchSetup setup;
  setup.WriteNetmails(3, 2);
  setup.WriteExported("00000999", "-");  // no stored netmail has it, no address named: the file name is empty
  TmuxSession tmux(setup.Dir(), setup.Command("exported.txt"));
  ASSERT_TRUE(tmux.WaitFor(kEntryFrame)) << tmux.Screen();
  tmux.Bytes("\x1b[<35;30;23M");  // the pointer on column 30, row 23
  ASSERT_TRUE(WaitUntil([&] { return tmux.TextAt(23, 30, 1) == "♦"; })) << tmux.Screen();

  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Kann  nicht finden !")) << tmux.Screen();
  tmux.Bytes("\x1b[<35;60;5M");  // moved while the box is open
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitGone("Kann  nicht finden !")) << tmux.Screen();
  EXPECT_TRUE(WaitUntil([&] { return tmux.TextAt(5, 60, 1) == "♦"; })) << tmux.Screen();
  EXPECT_EQ(tmux.TextAt(23, 30, 1), "░");
  tmux.Keys({"Escape"});
  EXPECT_EQ(tmux.WaitExit(), 0);
}

}  // namespace
}  // namespace morvak::e2e
