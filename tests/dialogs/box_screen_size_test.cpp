// The boxes on screens of every size from 80x24: centred by the layout
// formulas, zoomed to the limits, the status row on the last row, and what
// a resize or a terminal too small does to an open box.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "box_fixture.h"
#include "dialogs/dialog_commands.h"
#include "dialogs/message_box.h"
#include "dialogs/prompt_number.h"
#include "support/interval_timer.h"
#include "tui/screen/key_codes.h"

namespace morvak::dialogs {
namespace {

using testing::GlyphAt;
using testing::Key;
using testing::Region;
using testing::Snapshot;

const tui::KeyEvent kZoomKey = Key(tui::FunctionKey(5));
const tui::KeyEvent kMoveKey = Key(tui::CtrlFunctionKey(5));
const tui::KeyEvent kEnter = Key(tui::kKeyEnter);

struct Size {
  int Columns;
  int Rows;
};
const Size kSizes[] = {{80, 24}, {80, 25}, {100, 30}, {132, 43}};

std::string Name(Size size) { return std::to_string(size.Columns) + "x" + std::to_string(size.Rows); }

// A toolkit on a recording backend of a given size, the screen filled with '.'.
struct SizedBoxes {
  explicit SizedBoxes(Size size)
      : backend({.Columns = size.Columns, .Rows = size.Rows, .TypeAhead = false, .SnapshotWaits = true}) {
    toolkit.SetDelay({});
    toolkit.GetScreen().Fill('.', 0x07);
    LastClickTime = 0;
  }
  void Script(std::initializer_list<tui::Event> events) { backend.Script(events); }
  const Snapshot& Shot(std::size_t i) const { return backend.Snapshots().at(i); }
  const Snapshot& LastShot() const { return backend.Snapshots().back(); }

  test::ScriptedBackend backend;
  support::ManualTimer timer{1000};
  tui::Toolkit toolkit{backend, timer};
};

// The frame of the error box "Datei fehlt !" (inner 34 x 5) centred on a
// screen: X1 = (ScreenWidth - 34) div 2 + 1, Y1 = (ScreenRows - 5) div 2 + 1.
tui::Rect CentredErrorFrame(Size size) {
  const int x1 = (size.Columns - 34) / 2 + 1;
  const int y1 = (size.Rows - 5) / 2 + 1;
  return {x1 - 1, y1 - 1, x1 + 34, y1 + 5};
}

// Whether a snapshot shows a box frame on `frame`: its four corners.
bool FrameShown(const Snapshot& shot, const tui::Rect& frame) {
  return GlyphAt(shot, frame.X1, frame.Y1) == "╒" && GlyphAt(shot, frame.X2, frame.Y1) == "╕" &&
         GlyphAt(shot, frame.X1, frame.Y2) == "╘" && GlyphAt(shot, frame.X2, frame.Y2) == "╛";
}

std::string Dots(int n) { return std::string(static_cast<std::size_t>(n), '.') + "\n"; }

TEST(BoxesOnEverySize, TheErrorBoxIsCentredByTheFormulas) {
  for (const Size size : kSizes) {
    SizedBoxes f(size);
    f.Script({kEnter});
    ErrorBox(f.toolkit, "Datei fehlt");
    const tui::Rect frame = CentredErrorFrame(size);
    ASSERT_FALSE(f.backend.Snapshots().empty()) << Name(size);
    EXPECT_TRUE(FrameShown(f.Shot(0), frame)) << Name(size) << "\n" << f.Shot(0).Text;
    EXPECT_EQ(Region(f.Shot(0).Text, frame.X1 + 1, frame.Y1 + 2, frame.X2 - 1, frame.Y1 + 2),
              std::string(10, ' ') + "Datei fehlt !" + std::string(11, ' ') + "\n")
        << Name(size);
    EXPECT_EQ(Region(f.LastShot().Text, 1, size.Rows, size.Columns, size.Rows), Dots(size.Columns));
  }
}

TEST(BoxesOnEverySize, TheNumberPromptIsCentredWithItsFieldAndButtons) {
  for (const Size size : kSizes) {
    SizedBoxes f(size);
    f.Script({Key(tui::CharKey('7')), kEnter});
    std::int32_t value = 0;
    EXPECT_EQ(PromptNumber(f.toolkit, "Nummer", 0, NumberKind::Signed32, 1, 9, value), PromptAnswer::Confirmed)
        << Name(size);
    EXPECT_EQ(value, 7);
    // "Nummer (1..9) :": inner 34 wide, 1 text row + 2 field rows + 4 = 7 high.
    const int x1 = (size.Columns - 34) / 2 + 1;
    const int y1 = (size.Rows - 7) / 2 + 1;
    const Snapshot& shot = f.Shot(0);
    EXPECT_TRUE(FrameShown(shot, {x1 - 1, y1 - 1, x1 + 34, y1 + 7})) << Name(size) << "\n" << shot.Text;
    EXPECT_EQ(Region(shot.Text, x1, y1 + 1, x1 + 33, y1 + 1),
              std::string(9, ' ') + "Nummer (1..9) :" + std::string(10, ' ') + "\n");
    EXPECT_EQ(Region(shot.Text, x1 + 17, y1 + 3, x1 + 17, y1 + 3), "0\n") << Name(size);
    EXPECT_NE(Region(shot.Text, x1, y1 + 5, x1 + 33, y1 + 5).find("Ok"), std::string::npos) << Name(size);
  }
}

TEST(BoxesOnEverySize, ZoomFillsColumnOneToTheWidthAndRowTwoToTheRowBeforeTheLast) {
  for (const Size size : kSizes) {
    SizedBoxes f(size);
    auto box = BuildDialogBox(f.toolkit, MessageBoxRequest("Fehlermeldung", "Datei fehlt !"));
    ASSERT_NE(box, nullptr);
    f.Script({kZoomKey, kEnter});
    tui::Command command = tui::Command::None;
    RunDialogBox(box.get(), command);
    EXPECT_EQ(box->GetWindow().Outer(), (tui::Rect{1, 2, size.Columns, size.Rows - 1})) << Name(size);
    EXPECT_TRUE(FrameShown(f.LastShot(), {1, 2, size.Columns, size.Rows - 1})) << Name(size);
    EXPECT_EQ(Region(f.LastShot().Text, 1, 1, size.Columns, 1), Dots(size.Columns)) << Name(size);
  }
}

TEST(BoxesOnEverySize, TheStatusRowIsTheLastRowAndTheLimitsReachTheEdges) {
  for (const Size size : kSizes) {
    SizedBoxes f(size);
    auto box = BuildDialogBox(f.toolkit, MessageBoxRequest("Fehlermeldung", "Datei fehlt !"));
    ASSERT_NE(box, nullptr);
    f.Script({kMoveKey, Key(tui::kKeyEnd), Key(tui::kKeyPgDn), kEnter, kEnter});
    tui::Command command = tui::Command::None;
    RunDialogBox(box.get(), command);
    const tui::Rect frame = box->GetWindow().Outer();
    EXPECT_EQ(frame.X2, size.Columns) << Name(size);
    EXPECT_EQ(frame.Y2, size.Rows - 1) << Name(size);
    // While moving, the keys stand on the last row and only there.
    const Snapshot& moving = f.Shot(1);
    EXPECT_NE(Region(moving.Text, 1, size.Rows, size.Columns, size.Rows).find("Verschieben"), std::string::npos)
        << Name(size) << "\n" << moving.Text;
    EXPECT_EQ(Region(moving.Text, 1, size.Rows - 1, size.Columns, size.Rows - 1), Dots(size.Columns));
    // Afterwards the row is as before, but for the shadow of the box above it.
    const std::string last = Region(f.LastShot().Text, 1, size.Rows, size.Columns - 36, size.Rows);
    EXPECT_EQ(last, Dots(size.Columns - 36)) << Name(size);
  }
}

TEST(BoxesOnEverySize, TheKeyboardPromptIsCentredInTheWholeWidthAboveAZoomedBoxsShadow) {
  const Size sizes[] = {{80, 24}, {80, 25}, {132, 43}, {255, 25}, {256, 25}, {300, 25}};
  for (const Size size : sizes) {
    SizedBoxes f(size);
    auto box = BuildDialogBox(f.toolkit, MessageBoxRequest("Fehlermeldung", "Datei fehlt !"));
    ASSERT_NE(box, nullptr);
    f.Script({kZoomKey, kMoveKey, Key(tui::kKeyEsc), kEnter});
    tui::Command command = tui::Command::None;
    RunDialogBox(box.get(), command);
    // Shot 2 waits for the Esc that ends the move: the zoomed box's shadow
    // falls on the last row, from column 3 on, and the prompt covers it.
    const Snapshot& moving = f.Shot(2);
    const std::string row = Region(moving.Text, 1, size.Rows, size.Columns, size.Rows);
    // 65 visible columns, the odd blank on the right.
    const int left = (size.Columns - 65) / 2;
    EXPECT_EQ(row.find_first_not_of(' '), static_cast<std::size_t>(left)) << Name(size) << "\n" << row;
    EXPECT_EQ(row.substr(static_cast<std::size_t>(left), 5), "Shift") << Name(size);
    for (int column = 1; column <= size.Columns; ++column) {
      const std::uint8_t attr = testing::AttrAt(moving, column, size.Rows);
      EXPECT_TRUE(attr == 0x70 || attr == 0x74) << Name(size) << " column " << column;
    }
    EXPECT_EQ(testing::AttrAt(moving, left + 1, size.Rows), 0x74) << Name(size);
    // Afterwards the shadow is back on the row.
    EXPECT_EQ(testing::AttrAt(f.LastShot(), 3, size.Rows), 0x08) << Name(size);
  }
}

TEST(BoxResize, AnOpenBoxIsMovedInsideTheSmallerScreenAndStaysWhenItGrows) {
  SizedBoxes f({132, 43});
  auto box = BuildDialogBox(f.toolkit, MessageBoxRequest("Fehlermeldung", "Datei fehlt !"));
  ASSERT_NE(box, nullptr);
  f.Script({kMoveKey, Key(tui::kKeyEnd), Key(tui::kKeyPgDn), kEnter, tui::ResizeEvent{80, 24}, kZoomKey,
            kZoomKey, tui::ResizeEvent{100, 30}, kEnter});
  tui::Command command = tui::Command::None;
  RunDialogBox(box.get(), command);
  EXPECT_EQ(command, tui::Command::Accept);
  // Moved to the lower right of 132x43, then in: the frame ends on the last
  // column and on the row above the last.
  EXPECT_EQ(box->GetWindow().Outer(), (tui::Rect{45, 17, 80, 23}));
  const Snapshot& shot = f.LastShot();
  EXPECT_TRUE(FrameShown(shot, {45, 17, 80, 23})) << shot.Text;
  EXPECT_EQ(Region(shot.Text, 1, 30, 100, 30), Dots(100));
  EXPECT_EQ(Region(shot.Text, 81, 1, 100, 29), [] {
    std::string rows;
    for (int i = 0; i < 29; ++i) rows += Dots(20);
    return rows;
  }());
  box.reset();
  f.toolkit.Flush();
  EXPECT_EQ(f.backend.Text().find_first_not_of(".\n"), std::string::npos);
}

TEST(BoxResize, AZoomedBoxFollowsTheNewLimits) {
  SizedBoxes f({80, 25});
  auto box = BuildDialogBox(f.toolkit, MessageBoxRequest("Fehlermeldung", "Datei fehlt !"));
  ASSERT_NE(box, nullptr);
  f.Script({kZoomKey, tui::ResizeEvent{132, 43}, kEnter});
  tui::Command command = tui::Command::None;
  RunDialogBox(box.get(), command);
  EXPECT_TRUE(box->GetWindow().IsZoomed());
  EXPECT_EQ(box->GetWindow().Outer(), (tui::Rect{1, 2, 132, 42}));
  EXPECT_TRUE(FrameShown(f.LastShot(), {1, 2, 132, 42}));
}

TEST(BoxResize, TheKeyboardPromptMovesToTheNewLastRow) {
  SizedBoxes f({80, 25});
  auto box = BuildDialogBox(f.toolkit, MessageBoxRequest("Fehlermeldung", "Datei fehlt !"));
  ASSERT_NE(box, nullptr);
  f.Script({kMoveKey, tui::ResizeEvent{100, 30}, Key(tui::kKeyEsc), tui::ResizeEvent{80, 24}, kMoveKey,
            Key(tui::kKeyEsc), kEnter});
  tui::Command command = tui::Command::None;
  RunDialogBox(box.get(), command);
  const auto& shots = f.backend.Snapshots();
  ASSERT_GE(shots.size(), 6u);
  // Shot 2 is read with the terminal at 100x30, the box still moving.
  EXPECT_EQ(Region(shots[2].Text, 1, 25, 100, 25), Dots(100));
  EXPECT_NE(Region(shots[2].Text, 1, 30, 100, 30).find("Hoppla"), std::string::npos) << shots[2].Text;
  // After Esc the row is given back; at 80x24 the prompt is on row 24.
  EXPECT_EQ(Region(shots[3].Text, 1, 30, 100, 30), Dots(100));
  EXPECT_NE(Region(shots[5].Text, 1, 24, 80, 24).find("Hoppla"), std::string::npos) << shots[5].Text;
  EXPECT_EQ(Region(f.LastShot().Text, 1, 24, 20, 24), Dots(20));
}

TEST(BoxOnATooSmallTerminal, WaitsBehindTheNoticeWithoutTheKeysAndOpensCentredOnceThereIsRoom) {
  SizedBoxes f({70, 20});
  f.Script({kEnter, Key(tui::kKeyEsc), tui::ResizeEvent{100, 30}, kEnter});
  ErrorBox(f.toolkit, "Datei fehlt");
  EXPECT_TRUE(f.backend.IsScriptDone());
  ASSERT_EQ(f.backend.Snapshots().size(), 4u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NE(f.Shot(i).Text.find("Terminal zu klein: 70x20 Zeichen"), std::string::npos) << f.Shot(i).Text;
  }
  EXPECT_TRUE(FrameShown(f.Shot(3), CentredErrorFrame({100, 30}))) << f.Shot(3).Text;
}

TEST(BoxOnATooSmallTerminal, AnOpenBoxComesBackAfterTheNoticeAndOnlyLaterKeysReachIt) {
  SizedBoxes f({80, 25});
  f.Script({tui::ResizeEvent{60, 20}, kEnter, tui::ResizeEvent{80, 25}, Key(tui::kKeyEsc)});
  std::unique_ptr<tui::DialogBox> box =
      BuildDialogBox(f.toolkit, MessageBoxRequest("Fehlermeldung", "Datei fehlt !"));
  ASSERT_NE(box, nullptr);
  tui::Command command = tui::Command::None;
  RunDialogBox(box.get(), command);
  EXPECT_EQ(command, tui::Command::Cancel);  // the Esc, not the Enter typed at the notice
  const auto& shots = f.backend.Snapshots();
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_NE(shots[1].Text.find("Terminal zu klein: 60x20 Zeichen"), std::string::npos) << shots[1].Text;
  EXPECT_TRUE(FrameShown(shots[3], CentredErrorFrame({80, 25}))) << shots[3].Text;
}

}  // namespace
}  // namespace morvak::dialogs
