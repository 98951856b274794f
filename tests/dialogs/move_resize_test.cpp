#include "dialogs/move_resize.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "box_fixture.h"
#include "dialogs/dialog_commands.h"
#include "dialogs/message_box.h"
#include "dialogs/status_prompts.h"
#include "support/cp437.h"
#include "tui/screen/key_codes.h"

namespace morvak::dialogs {
namespace {

using testing::BoxTest;
using testing::Key;
using testing::Region;

// Frame of the error box "Datei fehlt !": columns 23 to 58, rows 10 to 16.
constexpr tui::Rect kHome{23, 10, 58, 16};
// Ctrl+F5 puts a running box into the mode in which the cursor keys move and size it.
const tui::KeyEvent kMoveKey = Key(tui::CtrlFunctionKey(5));

class MoveResizeTest : public BoxTest {
 protected:
  std::unique_ptr<tui::DialogBox> MakeBox() {
    return BuildDialogBox(toolkit, MessageBoxRequest("Fehlermeldung", "Datei fehlt !"));
  }

  std::string StatusRow(const testing::Snapshot& shot) const {
    return Region(shot.Text, 1, 25, 80, 25);
  }
};

TEST_F(MoveResizeTest, CursorKeysMoveAndShiftedOnesSize) {
  struct Case {
    std::vector<tui::KeyEvent> keys;
    tui::Rect frame;
    const char* what;
  };
  const tui::KeyEvent enter = Key(tui::kKeyEnter);
  // The second argument of Key stands for Shift, which turns a move into sizing from the lower
  // right corner. In the mixed case two moves take columns 23 to 58 to 21 to 56, then Shift+Right
  // widens the right edge to 57. Ctrl+S and Ctrl+X act as Left and Down.
  const std::vector<Case> cases = {
      {{Key(tui::kKeyLeft, true), enter}, {23, 10, 57, 16}, "Shift+Left narrows by one"},
      {{Key(tui::kKeyHome, true), enter}, {23, 10, 49, 16}, "Shift+Home narrows to the minimum"},
      {{Key(tui::kKeyPgUp, true), enter}, {23, 10, 58, 12}, "Shift+PgUp to the minimum height"},
      {{Key(tui::kKeyEnd), enter}, {45, 10, 80, 16}, "End moves to the right edge"},
      {{Key(tui::kKeyHome), enter}, {1, 10, 36, 16}, "Home moves to the left edge"},
      {{Key(tui::kKeyPgUp), enter}, {23, 2, 58, 8}, "PgUp stops below the first row"},
      {{Key(tui::kKeyPgDn), enter}, {23, 18, 58, 24}, "PgDn stops above the last row"},
      {{Key(tui::kKeyLeft), Key(tui::kKeyLeft), Key(tui::kKeyRight, true), enter},
       {21, 10, 57, 16}, "moving and sizing mixed"},
      {{Key(tui::CtrlKey('S')), Key(tui::CtrlKey('X')), enter}, {22, 11, 57, 17}, "WordStar keys"},
      {{Key(tui::kKeyEnd), Key(tui::kKeyRight), enter}, {45, 10, 80, 16}, "a refused step"},
      {{Key(tui::kKeyEnd), Key(tui::kKeyDown), Key(tui::kKeyEsc)}, kHome, "Esc brings back"},
  };
  for (const Case& c : cases) {
    auto box = MakeBox();
    ASSERT_NE(box, nullptr);
    backend.Push(kMoveKey);
    for (const tui::KeyEvent& key : c.keys) backend.Push(key);
    tui::Command command = tui::Command::None;
    RunDialogBox(box.get(), command);
    EXPECT_EQ(box->GetWindow().Outer(), c.frame) << c.what;
    // Enter ends only the move mode, not the box. The box is cancelled afterwards in each case,
    // even where the new frame was accepted.
    EXPECT_EQ(command, tui::Command::Cancel) << c.what;
  }
}

TEST_F(MoveResizeTest, StatusRowShowsTheKeysAndComesBackAfterwards) {
  auto box = MakeBox();
  ASSERT_NE(box, nullptr);
  Script({kMoveKey, Key(tui::kKeyPgDn), Key(tui::kKeyEnter)});
  tui::Command command = tui::Command::None;
  RunDialogBox(box.get(), command);
  // The box stands above the last row; its shadow darkens that row.
  EXPECT_EQ(box->GetWindow().Outer(), (tui::Rect{23, 18, 58, 24}));
  ASSERT_GE(Shots().size(), 4u);
  const std::string dots = std::string(80, '.') + "\n";
  EXPECT_EQ(StatusRow(Shots()[0]), dots);
  const std::string prompt = support::Cp437ToUtf8(
      "       Shift\x1B\x18\x19\x1A Größe verändern  \x1B\x18\x19\x1A Verschieben  Enter Ok  "
      "Esc Hoppla        "_cp437);
  EXPECT_EQ(StatusRow(Shots()[1]), prompt + "\n");
  EXPECT_EQ(StatusRow(Shots()[2]), prompt + "\n");
  EXPECT_EQ(testing::AttrAt(Shots()[2], 8, 25), 0x74);
  EXPECT_EQ(testing::AttrAt(Shots()[2], 17, 25), 0x70);
  // The prompt stands above the shadow of the box moved down onto row 24.
  for (int column : {25, 30, 58, 59, 60}) EXPECT_EQ(testing::AttrAt(Shots()[2], column, 25), 0x70) << column;
  EXPECT_EQ(StatusRow(Shots().back()), dots);
  // The shadow reaches the last row while the box stands there...
  EXPECT_EQ(testing::AttrAt(Shots().back(), 30, 25), 0x08);
  // ...and disposing of the box leaves the row as it was.
  box.reset();
  EXPECT_EQ(toolkit.GetScreen().RowText(25), std::string(80, '.'));
  EXPECT_EQ(toolkit.GetScreen().At(30, 25), (tui::Cell{'.', 0x07}));
}

TEST_F(MoveResizeTest, TryMoveResizeChecksTheLimitsWithoutMoving) {
  auto box = MakeBox();
  ASSERT_NE(box, nullptr);
  const tui::Window& window = box->GetWindow();
  struct Case {
    int dx, dy;
    bool sizeOnly;
    bool allowed;
  };
  // Most steps come in pairs, the last one allowed and the first one refused. Moving right, 58 +
  // 22 = 80 fits and 23 doesn't; moving up, 10 - 8 = 2 fits and 9 rows don't. Sizing may take 9 of
  // 36 columns and 4 of 7 rows.
  const Case cases[] = {
      {22, 0, false, true},  {23, 0, false, false}, {0, -8, false, true}, {0, -9, false, false},
      {0, 8, false, true},   {0, 9, false, false},  {-9, 0, true, true},  {-10, 0, true, false},
      {22, 8, true, true},   {23, 0, true, false},  {0, -4, true, true},  {0, -5, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TryMoveResize(window, c.dx, c.dy, c.sizeOnly), c.allowed)
        << c.dx << "," << c.dy << (c.sizeOnly ? " sizing" : " moving");
  }
  EXPECT_EQ(window.Outer(), kHome);
}

TEST_F(MoveResizeTest, ZoomTogglesAndReportsFatalErrors) {
  auto box = MakeBox();
  ASSERT_NE(box, nullptr);
  tui::Window& window = box->GetWindow();
  // No RunDialogBox is called here, so the test opens the window itself before zooming.
  ASSERT_TRUE(window.Open());
  EXPECT_TRUE(ToggleZoom(window));
  EXPECT_EQ(window.Outer(), (tui::Rect{1, 2, 80, 24}));
  EXPECT_TRUE(ToggleZoom(window));
  EXPECT_EQ(window.Outer(), kHome);

  window.SetOptions(window.Options() & ~tui::kWinZoomable);
  // With the error routine emptied, the refused zoom shows in the return value and the unchanged
  // frame, with no error box to answer.
  window.SetErrorRoutine({});
  EXPECT_FALSE(ToggleZoom(window));
  EXPECT_EQ(window.Outer(), kHome);
}

}  // namespace
}  // namespace morvak::dialogs
