/*
 * Checks a box that shows a title, a text and a changeable status line while the program waits.
 * The box appears when the object is constructed and goes when it is destroyed, so its scope
 * decides how long it is visible. The tests therefore read the live screen while the object exists
 * instead of scripting keys.
 */
#include "dialogs/waiting_box.h"

#include <gtest/gtest.h>

#include <string>

#include "box_fixture.h"

namespace morvak::dialogs {
namespace {

using testing::AttrAt;
using testing::BoxTest;
using testing::Region;

class WaitingBoxTest : public BoxTest {
 protected:
  std::string Shown(int x1, int y1, int x2, int y2) {
    return Region(backend.Text(), x1, y1, x2, y2);
  }
};

TEST_F(WaitingBoxTest, ShowsTitleTextAndStatusCentredWithoutButtons) {
  WaitingBox box(toolkit, "Bitte warten", "Node 2:240/100 ist belegt", "Warte noch 10 Sekunden...");
  ASSERT_TRUE(box.IsShown());
  // The frame takes columns 23 to 58 and rows 10 to 16, with a rim of background around it. The
  // shadow keeps the dots and changes only their attribute, so it cannot be seen here and is
  // checked below.
  EXPECT_EQ(Shown(22, 9, 61, 17),
            "........................................\n"
            ".╒══════════ Bitte warten ══════════╕...\n"
            ".│                                  │...\n"
            ".│    Node 2:240/100 ist belegt     │...\n"
            ".│                                  │...\n"
            ".│    Warte noch 10 Sekunden...     │...\n"
            ".│                                  │...\n"
            ".╘══════════════════════════════════╛...\n"
            "........................................\n");
  const testing::Snapshot shown{backend.Text(), backend.Attributes()};
  EXPECT_EQ(AttrAt(shown, 27, 12), 0x70);  // the text
  for (int column : {59, 60}) {
    EXPECT_EQ(AttrAt(shown, column, 12), 0x08) << "a shadow right of the frame";
  }
  EXPECT_EQ(AttrAt(shown, 21, 12), 0x07) << "none left of it";
  EXPECT_EQ(backend.Cursor().Shape, tui::CursorShape::Hidden);
}

TEST_F(WaitingBoxTest, ANewStatusReplacesTheOldOneAndTheEndPutsBackTheScreen) {
  {
    WaitingBox box(toolkit, "Bitte warten", "Node 2:240/100 ist belegt", "Warte noch 10 Sekunden...");
    box.SetStatus("Warte noch 1 Sekunde...");
    // The new status is 23 characters long, the old one 25, and both are centred in 34 columns.
    // Unless the line is cleared, one old character would remain on each side.
    EXPECT_EQ(Shown(23, 14, 58, 14), "│     Warte noch 1 Sekunde...      │\n");
    EXPECT_EQ(Shown(23, 12, 58, 12), "│    Node 2:240/100 ist belegt     │\n");
  }
  for (int row = 1; row <= tui::kScreenRows; ++row) {
    // A row is 80 one-byte dots and a line break, so row r starts at (r - 1) * 81.
    EXPECT_EQ(backend.Text().substr(static_cast<std::size_t>(row - 1) * 81, 80), std::string(80, '.'))
        << row;
  }
}

TEST_F(WaitingBoxTest, ALongTextIsWrappedAsInAMessageBoxEachLineCentred) {
  const std::string text = "Node 2:240/100 ist belegt durch ein anderes Programm, das seine Datei nicht freigibt";
  WaitingBox box(toolkit, "Bitte warten", text, "Warte noch 3 Sekunden...");
  // The longest line has 63 characters, and two blanks on each side make the inner width 67. The
  // second text line moves the status down to row 14.
  EXPECT_EQ(Shown(6, 11, 74, 14),
            "│  Node 2:240/100 ist belegt durch ein anderes Programm, das seine  │\n"
            "│                       Datei nicht freigibt                        │\n"
            "│                                                                   │\n"
            "│                     Warte noch 3 Sekunden...                      │\n");
}

TEST_F(WaitingBoxTest, WithoutRoomForWindowsNothingIsShown) {
  test::ScriptedBackend small({.Columns = 0, .Rows = 0, .Colors = false, .Mouse = false});
  tui::Toolkit none(small, timer);
  WaitingBox box(none, "Bitte warten", "Node 2:240/100 ist belegt", "Warte noch 3 Sekunden...");
  EXPECT_FALSE(box.IsShown());
  // A status for a box that was never shown must be harmless and must not open it.
  box.SetStatus("Warte noch 2 Sekunden...");
  EXPECT_FALSE(box.IsShown());
}

}  // namespace
}  // namespace morvak::dialogs
