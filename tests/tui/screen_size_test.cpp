// The screen at the terminal's size: resizing the screen, the notice on a
// terminal that is too small, and the windows laid out again on a resize.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_fixture.h"
#include "support/cp437.h"
#include "tui/views/toolkit.h"
#include "tui/views/window.h"

namespace morvak::tui {
namespace {

using testing::ScreenFixture;

// The tests here compare glyphs, rectangles and cursors of the boxes but not their attributes, so
// these values only have to be set.
ColorSet BoxColors() {
  ColorSet colors;
  colors[ColorRole::Text] = {0x70, 0x07};
  colors[ColorRole::Frame] = {0x7F, 0x0F};
  colors[ColorRole::Shadow] = {0x08, 0x00};
  return colors;
}

// The frame makes the outer rectangle one cell larger than the inner one on each side; saving what
// lies under a window is what lets Erase put the background back.
constexpr WindowOptions kBoxOptions = kWinFramed | kWinClear | kWinSaveUnder;

// The rows of the last presented screen, as UTF-8 text.
std::vector<std::string> Shown(const test::ScriptedBackend& backend) { return ScreenFixture::Split(backend.Text()); }

// A whole row of `n` cells of `glyph`.
std::string RowOf(const std::string& glyph, int n) {
  // The glyph may be several bytes of UTF-8, so the row is joined from strings and not filled with
  // a char.
  std::string row;
  for (int i = 0; i < n; ++i) row += glyph;
  return row;
}

TEST(ScreenResize, KeepsWhatBothSizesHoldAndGivesNewCellsTheBackgroundOfTheLastFill) {
  Screen screen;
  screen.Fill(0xB0, 0x07);
  // Puts 'a' on column 79 and 'b' on column 80 of the last row.
  screen.WriteText(79, 25, "ab", 0x1E);
  screen.Resize(100, 30);
  EXPECT_EQ(screen.Columns(), 100);
  EXPECT_EQ(screen.Rows(), 30);
  EXPECT_EQ(screen.At(79, 25), (Cell{'a', 0x1E}));
  EXPECT_EQ(screen.At(100, 30), (Cell{0xB0, 0x07}));
  EXPECT_EQ(screen.At(81, 1), (Cell{0xB0, 0x07}));
  screen.Resize(80, 24);
  EXPECT_EQ(screen.Full(), (Rect{1, 1, 80, 24}));
  screen.Put(80, 25, {'x', 0x07});  // off the screen now: dropped
  // A later fill replaces the remembered background, so the cell gained next is a blank and not
  // 0xB0.
  screen.Fill(' ', 0x07);
  screen.Resize(81, 25);
  EXPECT_EQ(screen.At(81, 25), (Cell{' ', 0x07}));
}

TEST(ScreenSize, IsTheTerminalsFromEightyByTwentyFourUpAndTheDosScreenWithoutATerminal) {
  struct Case {
    int Columns, Rows;
    std::pair<int, int> Screen;
  };
  // Each dimension is raised to its minimum by itself: 100x20 becomes 100x24 and keeps its width.
  // A size of 0x0 means that no terminal is there and gives 80x25.
  const Case cases[] = {
      {80, 24, {80, 24}}, {80, 25, {80, 25}},  {100, 30, {100, 30}}, {132, 43, {132, 43}},
      {60, 20, {80, 24}}, {100, 20, {100, 24}}, {79, 50, {80, 50}},  {0, 0, {80, 25}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenSizeFor(c.Columns, c.Rows), c.Screen) << c.Columns << "x" << c.Rows;
    ScreenFixture f(test::ScriptedBackend::Options{c.Columns, c.Rows, true, true});
    EXPECT_EQ(f.toolkit.GetScreen().Columns(), c.Screen.first);
    EXPECT_EQ(f.toolkit.GetScreen().Rows(), c.Screen.second);
    // No terminal at all does not count as too small, hence the test for more than 0 columns.
    EXPECT_EQ(f.toolkit.IsTerminalTooSmall(), c.Columns > 0 && (c.Columns < 80 || c.Rows < 24));
  }
}

TEST(TooSmallTerminal, ShowsACentredNoticeWithBothSizesInsteadOfTheScreen) {
  ScreenFixture f(test::ScriptedBackend::Options{60, 20, true, true});
  // The program goes on drawing on its own 80x24 screen, and the notice only takes that screen's
  // place when it is presented.
  f.toolkit.GetScreen().Fill(0xB0, 0x07);
  f.toolkit.SetCursor({5, 5, CursorShape::Underline});
  f.toolkit.Flush();
  ASSERT_EQ(f.backend.PresentedColumns(), 60);
  ASSERT_EQ(f.backend.PresentedRows(), 20);
  const auto rows = Shown(f.backend);
  const std::string first = "Terminal zu klein: 60x20 Zeichen";
  const std::string second = "Bitte auf mindestens 80x24 vergrößern";
  // The line has 32 characters, and (60 - 32) / 2 gives 14 blanks. The second has 37, where 11.5
  // is rounded down to 11. Two lines on 20 rows leave 9 above them, so they stand at index 9 and
  // 10. Trailing blanks are not part of the text.
  EXPECT_EQ(rows[9], std::string(14, ' ') + first);
  EXPECT_EQ(rows[10], std::string(11, ' ') + second);
  for (int row : {1, 9, 12, 20}) EXPECT_EQ(rows[static_cast<std::size_t>(row - 1)], "") << row;
  EXPECT_EQ(f.backend.Cursor().Shape, CursorShape::Hidden);

  // Once the terminal is large enough again, the screen is shown.
  f.backend.Script({ResizeEvent{80, 24}});
  // Reading the resize event presents the screen again with its content and cursor; no Flush is
  // needed here.
  f.toolkit.NextEvent();
  EXPECT_EQ(Shown(f.backend)[0], RowOf("░", 80));
  EXPECT_EQ(f.backend.Cursor(), (CursorState{5, 5, CursorShape::Underline}));
}

TEST(TooSmallTerminal, EveryNarrowOrLowSizeCutsTheNoticeToTheTerminal) {
  for (const auto& [columns, rows] : {std::pair{79, 25}, {80, 23}, {20, 1}, {1, 1}}) {
    ScreenFixture f(test::ScriptedBackend::Options{columns, rows, true, true});
    f.toolkit.Flush();
    EXPECT_EQ(f.backend.PresentedColumns(), columns);
    EXPECT_EQ(f.backend.PresentedRows(), rows);
    const std::string size = std::to_string(columns) + "x" + std::to_string(rows);
    // The first line of the notice is 32 characters long for two-digit sizes, so the size can only
    // be expected whole from that width on.
    if (columns >= 32) {
      EXPECT_NE(f.backend.Text().find("zu klein: " + size), std::string::npos) << size;
    }
  }
}

TEST(TooSmallTerminal, KeysAndClicksMeanwhileAreDroppedAndLaterOnesArrive) {
  ScreenFixture f(test::ScriptedBackend::Options{80, 25, true, true});
  // Resize events still reach the caller while the notice shows, but the keys and the click
  // between them do not. The dropped press must not leave a button marked as held either.
  f.backend.Script({ResizeEvent{70, 25}, KeyEvent{kKeyEnter}, MouseEvent{MouseAction::Press, kLeftButton, 3, 3},
                    KeyEvent{CharKey('x')}, ResizeEvent{75, 20}, KeyEvent{kKeyTab}, ResizeEvent{90, 30},
                    KeyEvent{CharKey('y')}});
  EXPECT_EQ(f.toolkit.NextEvent(), Event(ResizeEvent{70, 25}));
  EXPECT_TRUE(f.toolkit.IsTerminalTooSmall());
  EXPECT_EQ(f.toolkit.NextEvent(), Event(ResizeEvent{75, 20}));
  EXPECT_EQ(f.toolkit.NextEvent(), Event(ResizeEvent{90, 30}));
  EXPECT_FALSE(f.toolkit.IsTerminalTooSmall());
  EXPECT_FALSE(f.toolkit.GetMouse().IsAnyButtonHeld());
  EXPECT_EQ(f.toolkit.NextEvent(), Event(KeyEvent{CharKey('y')}));
  EXPECT_EQ(f.toolkit.GetScreen().Full(), (Rect{1, 1, 90, 30}));
}

TEST(TooSmallTerminal, CtrlCMeanwhileMakesEveryLaterReadCtrlBreak) {
  ScreenFixture f(test::ScriptedBackend::Options{60, 20, true, true});
  f.backend.Script({KeyEvent{CharKey('a')}, KeyEvent{kKeyCtrlBreak}, ResizeEvent{80, 25}, KeyEvent{kKeyEnter}});
  // The 'a' is dropped, but Ctrl-Break ends the wait although the terminal is still too small.
  f.toolkit.WaitForRoom();
  EXPECT_TRUE(f.toolkit.IsQuitting());
  // The state lasts: the resize and the Enter left in the script are no longer delivered, and
  // every way of asking for a key gets an answer at once, so that a program on its way out cannot
  // block.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(f.toolkit.NextEvent(), Event(KeyEvent{kKeyCtrlBreak}));
  EXPECT_TRUE(f.toolkit.KeyWaiting());
  f.toolkit.WaitForKey();  // a fatal message's key
  EXPECT_EQ(f.toolkit.PollEvent(), std::optional<Event>(KeyEvent{kKeyCtrlBreak}));
}

TEST(TooSmallTerminal, AFatalMessagesWaitShowsTheNoticeAtOnceAndTheScreenAgainWhenItGrows) {
  ScreenFixture f(test::ScriptedBackend::Options{80, 25, true, true});
  f.toolkit.WriteConsole("Beliebige Taste");
  f.backend.Script({ResizeEvent{60, 20}});
  // Waiting for a key handles the resize by itself, so the notice appears without a call of
  // NextEvent or Flush.
  f.toolkit.WaitForKey();  // ends with the played-out script
  EXPECT_NE(f.backend.Text().find("Terminal zu klein: 60x20"), std::string::npos) << f.backend.Text();
  f.backend.Script({ResizeEvent{80, 24}, KeyEvent{CharKey('x')}});
  f.toolkit.WaitForKey();
  EXPECT_EQ(Shown(f.backend)[0], "Beliebige Taste");
}

TEST(TooSmallTerminal, AButtonHeldWhenTheTerminalGetsTooSmallIsReleased) {
  ScreenFixture f(test::ScriptedBackend::Options{80, 25, true, true});
  // The release arrives while the notice shows and is dropped like other input there; the button
  // must still not count as held afterwards.
  f.backend.Script({MouseEvent{MouseAction::Press, kLeftButton, 5, 5}, ResizeEvent{60, 20},
                    MouseEvent{MouseAction::Release, kLeftButton, 5, 5}, ResizeEvent{80, 25}});
  f.toolkit.NextEvent();
  EXPECT_TRUE(f.toolkit.GetMouse().IsAnyButtonHeld());
  f.toolkit.NextEvent();
  f.toolkit.NextEvent();
  EXPECT_FALSE(f.toolkit.GetMouse().IsAnyButtonHeld());
}

TEST(TooSmallTerminal, WaitingForRoomEndsWhenTheTerminalGrowsOrInputEnds) {
  ScreenFixture grows(test::ScriptedBackend::Options{60, 20, true, true});
  // 70x22 is still too small, so the wait goes on until 80x24. It uses up that event and the 'a'
  // before it, and the next read gives 'b'.
  grows.backend.Script({KeyEvent{CharKey('a')}, ResizeEvent{70, 22}, ResizeEvent{80, 24}, KeyEvent{CharKey('b')}});
  grows.toolkit.WaitForRoom();
  EXPECT_FALSE(grows.toolkit.IsTerminalTooSmall());
  EXPECT_EQ(grows.toolkit.NextEvent(), Event(KeyEvent{CharKey('b')}));

  ScreenFixture ends(test::ScriptedBackend::Options{60, 20, true, true});
  ends.backend.Script({KeyEvent{CharKey('a')}});
  ends.toolkit.WaitForRoom();  // returns: nothing more can come
  EXPECT_TRUE(ends.toolkit.IsTerminalTooSmall());
  // The end of the input is not a Ctrl-Break: the wait ends, but the toolkit is not quitting.
  EXPECT_FALSE(ends.toolkit.IsQuitting());
}

// Two boxes, one over the other, on a background of ░.
struct StackedBoxes : ScreenFixture {
  // The base with its toolkit is built before the two windows that refer to it and destroyed after
  // them.
  StackedBoxes() : ScreenFixture(test::ScriptedBackend::Options{100, 30, true, true}) {
    toolkit.GetScreen().Fill(0xB0, 0x07);
    lower.ActiveFrame().SetShadow(true);
    upper.ActiveFrame().SetShadow(true);
    // The content comes from a function, so the window can draw it again at its new place after a
    // resize.
    upper.SetContentDrawer([](Window& window) { window.WriteText(1, 1, "oben", 0x70); });
  }
  void Resize(int columns, int rows) {
    // The layout happens while the event is read; a resize that stays in the script changes
    // nothing.
    backend.Script({ResizeEvent{columns, rows}});
    toolkit.NextEvent();
  }

  Window lower{toolkit, {5, 5, 40, 20}, kBoxFrame, BoxColors(), kBoxOptions};
  Window upper{toolkit, {70, 20, 95, 27}, kBoxFrame, BoxColors(), kBoxOptions};
};

TEST(ResizeLayout, AWindowThatWouldStickOutMovesInsideAndTheOthersStay) {
  StackedBoxes f;
  ASSERT_TRUE(f.lower.Open());
  ASSERT_TRUE(f.upper.Open());
  f.Resize(80, 24);
  // Its frame ends at column 41 and row 21, inside 80x24, so it has no reason to move.
  EXPECT_EQ(f.lower.Inner(), (Rect{5, 5, 40, 20}));
  // The frame ends on the last column and row; the shadow falls off the screen.
  EXPECT_EQ(f.upper.Outer(), (Rect{53, 15, 80, 24}));
  const auto rows = Shown(f.backend);
  // The outer rectangle was 69 to 96 by 19 to 28, thus 28 columns wide: two corners and 26 lines.
  // It moves left by 16 and up by 4 with its size kept.
  EXPECT_EQ(rows[14].substr(rows[14].find("╒")), "╒" + RowOf("═", 26) + "╕");
  EXPECT_NE(rows[15].find("│oben"), std::string::npos);
  EXPECT_EQ(f.backend.PresentedColumns(), 80);
  EXPECT_EQ(f.backend.PresentedRows(), 24);

  // Growing adds background; nothing moves back.
  f.Resize(132, 43);
  EXPECT_EQ(f.upper.Outer(), (Rect{53, 15, 80, 24}));
  EXPECT_EQ(Shown(f.backend)[42], RowOf("░", 132));

  // Each window still puts back exactly what it covered.
  f.upper.Erase();
  f.lower.Erase();
  f.toolkit.Flush();
  for (const std::string& row : Shown(f.backend)) EXPECT_EQ(row, RowOf("░", 132));
}

TEST(ResizeLayout, AWindowLargerThanTheNewScreenIsCutToIt) {
  ScreenFixture f(test::ScriptedBackend::Options{132, 43, true, true});
  Window wide(f.toolkit, {10, 10, 120, 30}, kBoxFrame, BoxColors(), kBoxOptions);
  ASSERT_TRUE(wide.Open());
  f.backend.Script({ResizeEvent{80, 24}});
  f.toolkit.NextEvent();
  // With its frame the window is 113 by 23 cells. Only the width is too large and is cut to 80;
  // the 23 rows fit, so the window moves up to rows 2 to 24.
  EXPECT_EQ(wide.Outer(), (Rect{1, 2, 80, 24}));
}

TEST(ResizeLayout, LimitsOnTheScreenEdgeFollowItAndOthersStay) {
  ScreenFixture f(test::ScriptedBackend::Options{80, 25, true, true});
  Window window(f.toolkit, {10, 5, 29, 8}, kBoxFrame, BoxColors(), kBoxOptions | kWinZoomable);
  // The limits start out as the screen's own size. Those that still equal it after a resize follow
  // the new size, while a limit inside the screen, like row 20, is taken as a choice of the
  // caller.
  WindowLimits limits = window.Limits();
  EXPECT_EQ(limits.MaxX, 80);
  EXPECT_EQ(limits.MaxHeight, 25);
  limits.MinY = 2;
  limits.MaxY = 20;
  window.SetLimits(limits);
  ASSERT_TRUE(window.Open());
  f.backend.Script({ResizeEvent{100, 30}});
  f.toolkit.NextEvent();
  EXPECT_EQ(window.Limits().MaxX, 100);
  EXPECT_EQ(window.Limits().MaxWidth, 100);
  EXPECT_EQ(window.Limits().MaxHeight, 30);
  EXPECT_EQ(window.Limits().MaxY, 20);
  ASSERT_TRUE(window.Zoom());
  // Zooming fills the limits and not the screen, so the window keeps to rows 2 to 20.
  EXPECT_EQ(window.Outer(), (Rect{1, 2, 100, 20}));
}

TEST(ResizeLayout, AZoomedWindowTakesTheNewLimitsAndUnzoomsInsideTheScreen) {
  ScreenFixture f(test::ScriptedBackend::Options{132, 43, true, true});
  Window window(f.toolkit, {100, 30, 125, 38}, kBoxFrame, BoxColors(), kBoxOptions | kWinZoomable);
  ASSERT_TRUE(window.Open());
  ASSERT_TRUE(window.Zoom());
  EXPECT_EQ(window.Outer(), (Rect{1, 1, 132, 43}));
  f.backend.Script({ResizeEvent{80, 24}});
  f.toolkit.NextEvent();
  EXPECT_TRUE(window.IsZoomed());
  EXPECT_EQ(window.Outer(), (Rect{1, 1, 80, 24}));
  ASSERT_TRUE(window.Unzoom());
  // The rectangle kept for unzooming, 28 by 11 cells with its frame, lay outside the new screen
  // and was moved in as an open window would be: 80 - 27 = 53 and 24 - 10 = 14.
  EXPECT_EQ(window.Outer(), (Rect{53, 14, 80, 24}));
}

TEST(ResizeLayout, TheTextCursorMovesWithItsWindow) {
  ScreenFixture f(test::ScriptedBackend::Options{100, 30, true, true});
  Window window(f.toolkit, {70, 20, 95, 27}, kBoxFrame, BoxColors(), kBoxOptions);
  ASSERT_TRUE(window.Open());
  f.toolkit.SetCursor({72, 21, CursorShape::Underline});
  f.backend.Script({ResizeEvent{80, 24}});
  f.toolkit.NextEvent();
  EXPECT_EQ(window.Inner(), (Rect{54, 16, 79, 23}));
  // The window moves by 16 columns and 4 rows, and the cursor inside it by the same amount, from
  // 72, 21 to 56, 17.
  EXPECT_EQ(f.backend.Cursor(), (CursorState{56, 17, CursorShape::Underline}));
}

TEST(ResizeLayout, ConsoleTextKeepsItsLastLinesWhenTheScreenGetsLower) {
  ScreenFixture f(test::ScriptedBackend::Options{80, 30, true, true});
  for (int line = 1; line <= 27; ++line) f.toolkit.WriteConsoleLine("Zeile " + std::to_string(line));
  f.backend.Script({ResizeEvent{80, 24}});
  f.toolkit.NextEvent();
  const auto rows = Shown(f.backend);
  EXPECT_EQ(rows[0], "Zeile 5");
  EXPECT_EQ(rows[22], "Zeile 27");
  f.toolkit.WriteConsoleLine("weiter");  // on the last row, then the screen scrolls
  EXPECT_EQ(Shown(f.backend)[21], "Zeile 27");
  EXPECT_EQ(Shown(f.backend)[22], "weiter");
}

TEST(ResizeLayout, TheMouseStaysOnTheScreen) {
  ScreenFixture f(test::ScriptedBackend::Options{132, 43, true, true});
  f.backend.Script({MouseEvent{MouseAction::Move, 0, 130, 40}, ResizeEvent{80, 24},
                    MouseEvent{MouseAction::Move, 0, 120, 24}});
  f.toolkit.NextEvent();
  f.toolkit.NextEvent();
  // The pointer was at 130, 40, and the smaller screen pulls it in to its last cell without any
  // mouse event.
  EXPECT_EQ(f.toolkit.GetMouse().Column(), 80);
  EXPECT_EQ(f.toolkit.GetMouse().Row(), 24);
  f.toolkit.NextEvent();
  // A later report from beyond the edge is held to the last column in the same way.
  EXPECT_EQ(f.toolkit.GetMouse().Column(), 80);
}

}  // namespace
}  // namespace morvak::tui
