/*
 * Checks the character screen at two levels, with coordinates that start at 1. The Screen tests
 * write to a bare Screen and read its cells straight back. The ScreenFlush and ScriptedBackend
 * tests call Flush() first and then look at the backend, because the mouse cursor is laid over the
 * picture there and not in the Screen. At() takes column before row, while RowText() takes the row
 * before its first and last column.
 */
#include "tui/screen/screen.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "support/cp437.h"

namespace morvak::tui {
namespace {

using testing::ScreenFixture;

// 0x70 is the base attribute; codes \x01 to \x03 pick 0x74, 0x78 and 0x7F, and the same code again
// returns to the base.
const SwitchAttrs kStatusAttrs{0x70, {0x74, 0x78, 0x7F}};

TEST(StatusRowGolden, SwitchCodesToggleTheirAttributesAndTakeNoColumn) {
  ScreenFixture f;
  // The literals are split because E and D are hex digits and would otherwise be read as part of
  // the escape. The text fills 21 cells, so columns 22 to 24 keep 0x07.
  f.toolkit.GetScreen().WriteSwitched(1, 25, "\x01" "Esc\x01 Hoppla \x02Zwei\x02 \x03" "Drei\x03.", kStatusAttrs);
  EXPECT_EQ(f.TextOf({1, 25, 24, 25}), std::vector<std::string>{"Esc Hoppla Zwei Drei.   "});
  EXPECT_EQ(f.AttrsOf({1, 25, 24, 25}),
            std::vector<std::string>{"747474" "7070707070707070" "78787878" "70" "7F7F7F7F" "70" "070707"});
}

TEST(StatusRowGolden, TwoDifferentCodesInARowSwitchToTheSecondsAttribute) {
  Screen screen;
  screen.WriteSwitched(1, 1, "\x01" "a\x02" "b\x02" "c", kStatusAttrs);
  EXPECT_EQ(screen.At(1, 1), (Cell{'a', 0x74}));
  EXPECT_EQ(screen.At(2, 1), (Cell{'b', 0x78}));
  EXPECT_EQ(screen.At(3, 1), (Cell{'c', 0x70}));
}

TEST(StatusRowGolden, SavedRowComesBackCellForCell) {
  Screen screen;
  screen.WriteText(1, 25, "Status vorher", 0x1E);
  screen.Put(80, 25, {0xB0, 0x4F});
  const auto saved = screen.Save({1, 25, 80, 25});
  ASSERT_TRUE(saved.has_value());
  screen.WriteSwitched(1, 25, std::string(80, 'x'), kStatusAttrs);
  screen.Restore(*saved);
  EXPECT_EQ(screen.RowText(25, 1, 13), "Status vorher");
  EXPECT_EQ(screen.At(1, 25), (Cell{'S', 0x1E}));
  // The saved text is 13 characters long, so column 14 must come back as the untouched blank, not
  // as an x.
  EXPECT_EQ(screen.At(14, 25), (Cell{' ', 0x07}));
  EXPECT_EQ(screen.At(80, 25), (Cell{0xB0, 0x4F}));
}

TEST(Screen, WritesAreCutAtTheScreenEdges) {
  Screen screen;
  screen.WriteText(78, 1, "abcdef", 0x1F);
  screen.WriteText(1, 26, "off screen", 0x1F);
  // x and y fall on columns -1 and 0, so only z lands, in column 1.
  screen.WriteText(-1, 2, "xyz", 0x1F);
  // Clipped to columns 79 to 80 of rows 24 and 25.
  screen.FillRect({79, 24, 90, 30}, '#', 0x20);
  EXPECT_EQ(screen.RowText(1, 78, 80), "abc");
  EXPECT_EQ(screen.RowText(2, 1, 2), "z ");
  EXPECT_EQ(screen.RowText(25, 78, 80), " ##");
  EXPECT_EQ(screen.At(80, 24), (Cell{'#', 0x20}));
}

TEST(Screen, SavingAnAreaPartlyOffScreenKeepsTheVisiblePart) {
  Screen screen;
  screen.WriteText(79, 25, "ab", 0x30);
  const auto saved = screen.Save({79, 24, 82, 26});
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->Area, (Rect{79, 24, 80, 25}));
  screen.Fill(' ', 0x07);
  screen.Restore(*saved);
  EXPECT_EQ(screen.RowText(25, 79, 80), "ab");
  EXPECT_EQ(screen.At(80, 25).Attr, 0x30);
}

TEST(Screen, ScrollUpMovesRowsAndBlanksTheFreedOnes) {
  Screen screen;
  for (int row = 1; row <= kScreenRows; ++row) screen.WriteText(1, row, std::to_string(row), 0x07);
  // Row 3 moves to row 1 and row 25 to row 23; rows 24 and 25 become blanks in the given
  // attribute.
  screen.ScrollUp(kFullScreen, 2, 0x17);
  EXPECT_EQ(screen.RowText(1, 1, 2), "3 ");
  EXPECT_EQ(screen.RowText(23, 1, 2), "25");
  EXPECT_EQ(screen.At(1, 24), (Cell{' ', 0x17}));
  EXPECT_EQ(screen.At(1, 25), (Cell{' ', 0x17}));
}

TEST(ScreenFlush, MouseCursorReplacesTheCellUnderTheMouseOnlyWhileShown) {
  ScreenFixture f;
  f.toolkit.GetScreen().WriteText(10, 5, "X", 0x1E);
  Mouse& mouse = f.toolkit.GetMouse();
  mouse.MoveTo(10, 5);
  mouse.SetCursor({0x04, 0x4F});
  f.toolkit.Flush();
  EXPECT_EQ(f.backend.At(10, 5), (Cell{'X', 0x1E}));
  mouse.Show();
  f.toolkit.Flush();
  // Where the pointer is stays unknown until the terminal reports it.
  EXPECT_EQ(f.backend.At(10, 5), (Cell{'X', 0x1E}));
  // MoveTo() did not make the position known; a reported mouse event does, so the next flush draws
  // the cursor.
  mouse.Apply({MouseAction::Move, 0, 10, 5});
  f.toolkit.Flush();
  EXPECT_EQ(f.backend.At(10, 5), (Cell{0x04, 0x4F}));
  EXPECT_EQ(f.toolkit.GetScreen().At(10, 5), (Cell{'X', 0x1E}));  // the screen itself keeps its cell
  mouse.Hide();
  f.toolkit.Flush();
  EXPECT_EQ(f.backend.At(10, 5), (Cell{'X', 0x1E}));
}

TEST(ScreenFlush, NoMouseCursorWithoutAMouse) {
  ScreenFixture f(test::ScriptedBackend::Options{80, 25, true, false});
  f.toolkit.GetMouse().Show();
  f.toolkit.Flush();
  EXPECT_EQ(f.backend.At(1, 1), (Cell{' ', 0x07}));
  EXPECT_FALSE(f.toolkit.GetMouse().IsPresent());
}

TEST(ScriptedBackend, DumpsTextAndAttributesOfThePresentedScreen) {
  ScreenFixture f;
  f.toolkit.GetScreen().WriteText(1, 1, "Größe ☺"_cp437, 0x4F);
  f.toolkit.Flush();
  const auto lines = ScreenFixture::Split(f.backend.Text());
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "Größe ☺");
  EXPECT_EQ(lines[1], "");
  // Seven characters give seven 4F pairs, one per CP437 cell and not per UTF-8 byte, then two
  // untouched 07 cells.
  EXPECT_EQ(ScreenFixture::Split(f.backend.Attributes())[0].substr(0, 18), "4F4F4F4F4F4F4F0707");
}

}  // namespace
}  // namespace morvak::tui
