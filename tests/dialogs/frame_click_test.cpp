#include "dialogs/frame_click.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "box_fixture.h"
#include "dialogs/dialog_commands.h"
#include "dialogs/message_box.h"
#include "dialogs/status_prompts.h"
#include "support/cp437.h"
#include "support/interval_timer.h"
#include "testing/scripted_backend.h"
#include "tui/screen/key_codes.h"

namespace morvak::dialogs {
namespace {

using testing::BoxTest;
using testing::GlyphAt;
using testing::Key;
using testing::MoveTo;
using testing::Press;
using testing::Region;
using testing::Release;

// The error box "Datei fehlt !" has its frame at columns 23 to 58, rows 10
// to 16; the move region is columns 28 to 52 of row 10, the size corner
// columns 57 and 58 of row 16, the close box columns 25 to 27 of row 10.
constexpr tui::Rect kHome{23, 10, 58, 16};

class FrameClickTest : public BoxTest {
 protected:
  FrameClickTest() {
    box = BuildDialogBox(toolkit, MessageBoxRequest("Fehlermeldung", "Datei fehlt !"));
  }

  // Runs the box until the script has played out (the final Esc cancels it)
  // and gives the frame it ended with.
  tui::Rect RunBox() {
    EXPECT_NE(box, nullptr);
    tui::Command command = tui::Command::None;
    RunDialogBox(box.get(), command);
    EXPECT_EQ(command, tui::Command::Cancel);
    return box->GetWindow().Outer();
  }

  // Whether some snapshot shows the prompt on the status row.
  bool PromptShown(std::string_view prompt) const {
    std::string visible;
    for (char ch : prompt) {
      // A \x01 byte in a prompt takes no cell on the screen, so it is left out of the search text.
      // The rest goes from CP437 to UTF-8 because the snapshots hold UTF-8.
      if (ch != '\x01') visible += ch;
    }
    const std::string utf8 = support::Cp437ToUtf8(visible);
    for (const testing::Snapshot& shot : Shots()) {
      if (Region(shot.Text, 1, 25, 80, 25).find(utf8) != std::string::npos) return true;
    }
    return false;
  }

  std::unique_ptr<tui::DialogBox> box;
};

TEST_F(FrameClickTest, DraggingTheTitleLineMovesTheBoxInWholeCells) {
  Script({Press(40, 10), MoveTo(43, 11), MoveTo(45, 13), Release(45, 13)});
  EXPECT_EQ(RunBox(), kHome.Moved(5, 3));
  EXPECT_TRUE(PromptShown(kMouseMovePrompt));
  const std::string last = Shots().back().Text;
  EXPECT_EQ(Region(last, 1, 25, 80, 25), std::string(80, '.') + "\n");
  EXPECT_EQ(Region(last, 28, 13, 30, 13), "╒═[\n");
  EXPECT_EQ(Region(last, 23, 10, 27, 10), ".....\n");
}

TEST_F(FrameClickTest, DraggingNeverReachesTheFirstOrLastRow) {
  // The first drag leaves the title line in row 2, so the second one has to press there. The frame
  // is 7 rows high: with its bottom held at row 24, its top stops at row 18.
  Script({Press(40, 10), MoveTo(40, 2), MoveTo(40, 1), Release(40, 1),
          Press(40, 2), MoveTo(40, 10), MoveTo(40, 18), MoveTo(40, 19), MoveTo(40, 25),
          Release(40, 25)});
  EXPECT_EQ(RunBox(), (tui::Rect{23, 18, 58, 24}));
  bool reachedTop = false;
  for (const testing::Snapshot& shot : Shots()) {
    EXPECT_EQ(Region(shot.Text, 1, 1, 80, 1), std::string(80, '.') + "\n");
    if (GlyphAt(shot, 23, 2) == "╒") reachedTop = true;
  }
  EXPECT_TRUE(reachedTop);
}

TEST_F(FrameClickTest, AFastDragPastALimitTakesTheBoxUpToTheLimit) {
  // The frame may lie in rows 2 to 24; it is at least 27 columns wide.
  struct Case {
    const char* what;
    CellPos press;
    CellPos to;
    tui::Rect frame;
    CellPos mouse;  // the mouse cursor stays on the place of the frame pressed
    CellPos after;  // ... until the box closes: then it is where the pointer is
  };
  const Case cases[] = {
      {"up past the first free row", {40, 10}, {40, 1}, {23, 2, 58, 8}, {40, 2}, {40, 1}},
      {"left past the screen edge", {40, 10}, {1, 10}, {1, 10, 36, 16}, {18, 10}, {1, 10}},
      {"right and down past both edges", {40, 10}, {80, 25}, {45, 18, 80, 24}, {62, 18}, {80, 25}},
      {"right within, up past the limit", {40, 10}, {45, 1}, {28, 2, 63, 8}, {45, 2}, {45, 1}},
      {"narrower than the minimum width", {58, 16}, {30, 16}, {23, 10, 49, 16}, {49, 16}, {30, 16}},
      {"larger than the screen", {58, 16}, {80, 25}, {23, 10, 80, 24}, {80, 24}, {80, 25}},
  };
  for (const Case& c : cases) {
    box = BuildDialogBox(toolkit, MessageBoxRequest("Fehlermeldung", "Datei fehlt !"));
    LastClickTime = 0;
    Script({Press(c.press.Column, c.press.Row), MoveTo(c.to.Column, c.to.Row),
            Release(c.to.Column, c.to.Row)});
    EXPECT_EQ(RunBox(), c.frame) << c.what;
    // The last wait of the box, for the Esc that closes it.
    EXPECT_EQ(GlyphAt(Shots().back(), c.mouse.Column, c.mouse.Row), "♦") << c.what;
    EXPECT_EQ(toolkit.GetMouse().Column(), c.after.Column) << c.what;
    EXPECT_EQ(toolkit.GetMouse().Row(), c.after.Row) << c.what;
  }
}

TEST_F(FrameClickTest, TheSizeCornerStopsAtTheMinimumWidth) {
  // Title "Fehlermeldung" + 14 = 27 columns, less than the inner width 34.
  Script({Press(58, 16), MoveTo(50, 16), MoveTo(45, 16), MoveTo(40, 16), MoveTo(40, 18),
          Release(40, 18)});
  EXPECT_EQ(RunBox(), (tui::Rect{23, 10, 49, 18}));
  EXPECT_TRUE(PromptShown(kMouseSizePrompt));
}

TEST_F(FrameClickTest, ADoubleClickOnTheTitleZoomsAndASecondOneUnzooms) {
  timer = support::ManualTimer(1000, 100000);
  Script({Press(40, 10), Release(40, 10), Press(40, 10), Release(40, 10),
          Press(40, 2), Release(40, 2), Press(40, 2), Release(40, 2)});
  EXPECT_EQ(RunBox(), kHome);
  bool zoomedWithMouseOnTop = false;
  for (const testing::Snapshot& shot : Shots()) {
    // Zoomed, with the mouse cursor on the middle of the top frame line.
    if (GlyphAt(shot, 1, 2) == "╒" && GlyphAt(shot, 80, 24) == "╛" &&
        GlyphAt(shot, 40, 2) == "♦") {
      zoomedWithMouseOnTop = true;
    }
  }
  EXPECT_TRUE(zoomedWithMouseOnTop);
  // Unzoomed, the mouse cursor is put on the middle of the top frame line
  // again; once the box has closed it is where the pointer was last seen.
  EXPECT_EQ(GlyphAt(Shots().back(), 40, 10), "♦");
  EXPECT_EQ(toolkit.GetMouse().Column(), 40);
  EXPECT_EQ(toolkit.GetMouse().Row(), 2);
}

TEST_F(FrameClickTest, ASlowSecondClickOnlyRearmsTheDoubleClick) {
  timer = support::ManualTimer(1000, 300000);
  Script({Press(40, 10), Release(40, 10), Press(40, 10), Release(40, 10)});
  EXPECT_EQ(RunBox(), kHome);
  // A time other than 0 shows that the late click was kept as the first of a possible new pair.
  EXPECT_NE(LastClickTime, 0u);
}

TEST_F(FrameClickTest, ADragOnAZoomedBoxDoesNotMoveItButCountsForADoubleClick) {
  timer = support::ManualTimer(1000, 100000);
  // F5 zooms first, so the drag moves nothing. Its press still counts: the next press at column
  // 40, row 2 completes the double click, which unzooms the box to kHome.
  Script({Key(tui::FunctionKey(5)), Press(40, 2), MoveTo(45, 6), Release(45, 6), Press(40, 2),
          Release(40, 2)});
  EXPECT_EQ(RunBox(), kHome);
  bool draggedWhileZoomed = false;
  for (const testing::Snapshot& shot : Shots()) {
    if (GlyphAt(shot, 1, 2) == "╒" && GlyphAt(shot, 45, 6) != "╒") draggedWhileZoomed = true;
  }
  EXPECT_TRUE(draggedWhileZoomed);
}

TEST_F(FrameClickTest, F5ZoomsAndUnzooms) {
  Script({Key(tui::FunctionKey(5)), Key(tui::kKeyEnter)});
  tui::Command command = tui::Command::None;
  RunDialogBox(box.get(), command);
  EXPECT_EQ(box->GetWindow().Outer(), (tui::Rect{1, 2, 80, 24}));
  // The frame stays zoomed after the first run has ended, so F5 in the second run restores the old
  // one.
  Script({Key(tui::FunctionKey(5)), Key(tui::kKeyEnter)});
  RunDialogBox(box.get(), command);
  EXPECT_EQ(box->GetWindow().Outer(), kHome);
  EXPECT_EQ(command, tui::Command::Accept);
}

TEST_F(FrameClickTest, GivesNothingWithoutAClickOrWithoutMouse) {
  FrameTarget target{box->GetWindow(), box->Commands(), tui::Command::Accept};
  LastClickTime = 77;
  EXPECT_EQ(HandleFrameClick(target), FrameClickResult::Outside);
  EXPECT_EQ(LastClickTime, 0u);

  box->Commands().EnableMouse(false);
  target.LastCommand = tui::Command::MouseClick;
  LastClickTime = 77;
  EXPECT_EQ(HandleFrameClick(target), FrameClickResult::Outside);
  EXPECT_EQ(LastClickTime, 0u);
}

// Reports read ahead (while a key is looked for, say) reach the drag one at
// a time: each moves the box from where the one before left it, so that a
// pointer that overshoots a limit and comes back brings the box back too.
// The drag starts from its press, also when the reports after it, the
// release among them, were read ahead before the drag began.
TEST(MouseDragReports, EachReportReadAheadIsAStepOfItsOwn) {
  for (const bool readAheadFirst : {false, true}) {
    SCOPED_TRACE(readAheadFirst ? "read ahead before the drag" : "read ahead in the drag");
    test::ScriptedBackend backend;
    support::ManualTimer timer{1000};
    tui::Toolkit toolkit{backend, timer};
    toolkit.SetDelay({});
    LastClickTime = 0;
    auto box = BuildDialogBox(toolkit, MessageBoxRequest("Fehlermeldung", "Datei fehlt !"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->BeginPass());
    const tui::MouseEvent press = Press(40, 10);
    backend.Script({press, MoveTo(40, 2), MoveTo(40, 1), MoveTo(40, 5), Release(40, 5)});
    toolkit.NextEvent();
    if (readAheadFirst) {
      EXPECT_FALSE(toolkit.KeyWaiting());
    }
    MouseDrag drag(box->GetWindow(), box->Commands(), false, box->Commands().MoveCursor(), press);
    ASSERT_FALSE(drag.IsOver());
    if (!readAheadFirst) {
      EXPECT_FALSE(toolkit.KeyWaiting());
    }
    int fed = 1;
    while (drag.Feed(toolkit.NextEvent()) == tui::GestureState::Going) ++fed;
    EXPECT_EQ(fed, 4);  // the three motions and the release
    EXPECT_EQ(box->GetWindow().Outer(), kHome.Moved(0, -4));
    EXPECT_EQ(toolkit.GetMouse().Row(), 6);
  }
}

}  // namespace
}  // namespace morvak::dialogs
