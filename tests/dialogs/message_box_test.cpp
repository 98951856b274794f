#include "dialogs/message_box.h"

#include <gtest/gtest.h>

#include <string>

#include "box_fixture.h"
#include "dialogs/dialog_commands.h"
#include "dialogs/window_error_handler.h"
#include "tui/screen/key_codes.h"

namespace morvak::dialogs {
namespace {

using testing::AttrAt;
using testing::BoxTest;
using testing::GlyphAt;
using testing::Key;
using testing::Press;
using testing::Region;
using testing::Release;

class MessageBoxTest : public BoxTest {
 protected:
  // Builds and runs a message box, giving the command it ended on.
  tui::Command RunMessage(std::string_view title, std::string_view text) {
    auto box = BuildDialogBox(toolkit, MessageBoxRequest(title, text));
    EXPECT_NE(box, nullptr);
    // Starts from a value no case expects, so a run that left the command unset would not pass for
    // one that ended on Accept or Cancel.
    tui::Command command{0xFFFF};
    RunDialogBox(box.get(), command);
    return command;
  }

  // True only when each row is 80 dots again, that is, when the frame and its shadow are both
  // gone. It compares characters, not attributes.
  bool ScreenIsBackground() {
    for (int row = 1; row <= tui::kScreenRows; ++row) {
      if (toolkit.GetScreen().RowText(row) != std::string(80, '.')) return false;
    }
    return true;
  }
};

TEST_F(MessageBoxTest, ErrorBoxShowsAShortMessageCentredInTheMinimumWidth) {
  Script({Key(tui::kKeyEnter)});
  ErrorBox(toolkit, "Datei fehlt");
  ASSERT_FALSE(Shots().empty());
  const testing::Snapshot& shot = Shots().front();
  // The region starts one column left of the frame. The message has 13 characters in an inner
  // width of 34, which leaves 21 blanks: 10 go before it and the odd one makes 11 after it.
  EXPECT_EQ(Region(shot.Text, 22, 9, 61, 18),
            "........................................\n"
            ".╒═[■]═════ Fehlermeldung ══════════╕...\n"
            ".│                                  ▲...\n"
            ".│          Datei fehlt !           ■...\n"
            ".│                                  ░...\n"
            ".│               Ok                 ░...\n"
            ".│                                  ▼...\n"
            ".╘══════════════◄■░░░░░░░░░░░░░░░░►═╛...\n"
            "........................................\n"
            "........................................\n");
  struct Expected {
    int column, row;
    std::uint8_t attr;
    const char* what;
  };
  // The high digit of an attribute is the background, the low one the foreground. The shadow lies
  // two columns to the right and one row down: below the frame it starts at column 25, so column
  // 24 keeps 0x07, and it ends at column 60.
  const Expected cells[] = {
      {23, 10, 0x7F, "frame corner"},     {25, 10, 0x7F, "close box bracket"},
      {26, 10, 0x71, "close box square"}, {34, 10, 0x7F, "title"},
      {34, 12, 0x70, "message text"},     {36, 14, 0x2F, "focused default button"},
      {39, 14, 0x2E, "hot key letter"},   {58, 12, 0x17, "scroll bar slider"},
      {58, 13, 0x17, "scroll bar track"}, {58, 11, 0x71, "scroll bar arrow"},
      {57, 16, 0x71, "size corner"},      {58, 16, 0x71, "size corner"},
      {59, 11, 0x08, "shadow right"},     {60, 17, 0x08, "shadow corner"},
      {25, 17, 0x08, "shadow below"},     {24, 17, 0x07, "no shadow under first columns"},
  };
  for (const Expected& cell : cells) {
    EXPECT_EQ(AttrAt(shot, cell.column, cell.row), cell.attr) << cell.what;
  }
  EXPECT_TRUE(ScreenIsBackground());
}

TEST_F(MessageBoxTest, ErrorBoxAppendsTheExclamationMarkOnlyWhenMissing) {
  struct Case {
    std::string text;
    std::string row12;
  };
  // "Achtung!" has 8 characters, leaving 13 blanks on either side of 34 columns. An empty text
  // becomes " !", which is centred as two characters, so the mark stands after 16 + 1 blanks.
  const Case cases[] = {
      {"Achtung!", "             Achtung!             "},
      {"", "                 !                "},
  };
  for (const Case& c : cases) {
    // Snapshots pile up over the cases, so the count taken before the call is the index of the
    // first one that belongs to this case.
    const std::size_t before = Shots().size();
    ErrorBox(toolkit, c.text);
    ASSERT_GT(Shots().size(), before);
    EXPECT_EQ(Region(Shots()[before].Text, 24, 12, 57, 12), c.row12 + "\n") << c.text;
  }
}

TEST_F(MessageBoxTest, TwoLinesStartAtTheThirdColumn) {
  // One line is centred, but two or more start after two blanks. The inner height is the number of
  // text rows plus 4: one empty row above the text, one below it, the button row and another empty
  // row.
  MessageBox(toolkit, "Hinweis", "erste Zeile\nzweite Zeile");
  ASSERT_FALSE(Shots().empty());
  // Two text rows: the inner area is rows 10 to 15.
  EXPECT_EQ(Region(Shots().front().Text, 23, 9, 58, 16),
            "╒═[■]════════ Hinweis ═════════════╕\n"
            "│                                  ▲\n"
            "│  erste Zeile                     ■\n"
            "│  zweite Zeile                    ░\n"
            "│                                  ░\n"
            "│               Ok                 ░\n"
            "│                                  ▼\n"
            "╘══════════════◄■░░░░░░░░░░░░░░░░►═╛\n");
}

TEST_F(MessageBoxTest, ShowsOnlyTheFirstFifteenLines) {
  std::string text;
  for (int i = 1; i <= 17; ++i) text += "Zeile " + std::to_string(i) + "\n";
  MessageBox(toolkit, "", text);
  ASSERT_FALSE(Shots().empty());
  const std::string& screen = Shots().front().Text;
  // Inner rows 4 to 22: empty, 15 text rows, empty, buttons, empty.
  EXPECT_EQ(Region(screen, 23, 3, 23, 23), std::string("╒\n") + [] {
    std::string side;
    for (int i = 0; i < 19; ++i) side += "│\n";
    return side;
  }() + "╘\n");
  EXPECT_EQ(Region(screen, 26, 5, 33, 5), "Zeile 1 \n");
  EXPECT_EQ(Region(screen, 26, 19, 33, 19), "Zeile 15\n");
  EXPECT_EQ(Region(screen, 26, 20, 33, 20), "        \n");
  EXPECT_EQ(Region(screen, 39, 21, 40, 21), "Ok\n");
}

TEST_F(MessageBoxTest, CutsAWordLongerThanTheWidestLine) {
  // The word is split, not shortened: 63 characters fill the first row and the 64th goes on the
  // second.
  MessageBox(toolkit, "", std::string(64, 'x'));
  ASSERT_FALSE(Shots().empty());
  const std::string& screen = Shots().front().Text;
  // Width 63 + 4: the inner area is columns 7 to 73.
  EXPECT_EQ(Region(screen, 6, 11, 74, 11), "│  " + std::string(63, 'x') + "  ■\n");
  EXPECT_EQ(Region(screen, 6, 12, 74, 12), "│  x" + std::string(64, ' ') + "░\n");
}

TEST_F(MessageBoxTest, ALongTitleWidensTheBox) {
  // The inner width is at least the title length plus 12. "Fehlermeldung" needs just 13 + 12 = 25
  // and stays within the usual 34, while 30 characters need 42.
  const std::string title(30, 'T');
  MessageBox(toolkit, title, "kurz");
  ASSERT_FALSE(Shots().empty());
  // 30 + 12 columns: the frame runs from column 19 to 62.
  EXPECT_EQ(Region(Shots().front().Text, 19, 10, 62, 10),
            "╒═[■]═ " + title + " ═════╕\n");
}

TEST_F(MessageBoxTest, EndsOnEnterEscAndClicks) {
  struct Case {
    std::vector<tui::Event> events;
    tui::Command command;
    const char* what;
  };
  // A left click that hits neither the close box nor a button still ends the box with Accept,
  // inside or outside the frame; the right button cancels.
  const std::vector<Case> cases = {
      {{Key(tui::kKeyEnter)}, tui::Command::Accept, "Enter"},
      {{Key(tui::AltKey('O'))}, tui::Command::Accept, "Alt hot key"},
      {{Key(tui::kKeyEsc)}, tui::Command::Cancel, "Esc"},
      {{Press(26, 10), Release(26, 10)}, tui::Command::Cancel, "close box"},
      {{Press(5, 5), Release(5, 5)}, tui::Command::Accept, "click outside"},
      {{Press(30, 12), Release(30, 12)}, tui::Command::Accept, "click on the text"},
      {{Press(40, 14)}, tui::Command::Accept, "click on Ok"},
      {{tui::MouseEvent{tui::MouseAction::Press, tui::kRightButton, 5, 5, false}},
       tui::Command::Cancel, "right button"},
  };
  for (const Case& c : cases) {
    for (const tui::Event& event : c.events) backend.Push(event);
    EXPECT_EQ(RunMessage("Fehlermeldung", "Datei fehlt !"), c.command) << c.what;
    // An event left unread, such as a Release, would run into the box of the next case, so each
    // case has to use up its own.
    EXPECT_TRUE(backend.IsScriptDone()) << c.what;
    EXPECT_TRUE(ScreenIsBackground()) << c.what;
  }
}

TEST_F(MessageBoxTest, AfterTheBoxTheMouseCursorIsWhereThePointerWasLastReported) {
  toolkit.GetMouse().Show();
  const auto pointerAt = [](int column, int row) {
    return tui::MouseEvent{tui::MouseAction::Move, 0, column, row, false};
  };
  struct Case {
    std::vector<tui::Event> events;  // the pointer is at 5, 5 when the box opens
    int column, row;
    const char* what;
  };
  const std::vector<Case> cases = {
      {{pointerAt(70, 20), Key(tui::kKeyEnter)}, 70, 20, "moved, then Enter"},
      {{pointerAt(70, 20), pointerAt(12, 3), Key(tui::kKeyEsc)}, 12, 3, "moved twice, then Esc"},
      {{Key(tui::kKeyEnter)}, 5, 5, "not moved"},
  };
  for (const Case& c : cases) {
    backend.Push(pointerAt(5, 5));
    toolkit.NextEvent();
    for (const tui::Event& event : c.events) backend.Push(event);
    RunMessage("Fehlermeldung", "Datei fehlt !");
    EXPECT_TRUE(backend.IsScriptDone()) << c.what;
    EXPECT_EQ(toolkit.GetMouse().Column(), c.column) << c.what;
    EXPECT_EQ(toolkit.GetMouse().Row(), c.row) << c.what;
    toolkit.Flush();
    EXPECT_EQ(backend.At(c.column, c.row), tui::Mouse::kDefaultCursor) << c.what;
  }
}

TEST_F(MessageBoxTest, HelpKeyShowsNoHelpAndTheBoxHasNoHelpButton) {
  // F1 must neither end the box nor change its text: the second snapshot equals the first, and
  // Enter is still there to accept.
  Script({Key(tui::kKeyF1), Key(tui::kKeyEnter)});
  EXPECT_EQ(RunMessage("Fehlermeldung", "Datei fehlt !"), tui::Command::Accept);
  ASSERT_GE(Shots().size(), 2u);
  EXPECT_EQ(Shots()[1].Text, Shots()[0].Text);
  EXPECT_EQ(Region(Shots()[0].Text, 24, 14, 57, 14), "               Ok                 \n");
}

TEST_F(MessageBoxTest, NoBoxWithoutATerminal) {
  test::ScriptedBackend none(test::ScriptedBackend::Options{0, 0, false, false});
  support::ManualTimer clock;
  tui::Toolkit noTerminal(none, clock);
  BoxRequest request;
  request.Text = "Datei fehlt";
  request.Labels = "&Ok";
  std::uint16_t error = 0;
  EXPECT_EQ(BuildDialogBox(noTerminal, request, error), nullptr);
  EXPECT_EQ(error, 8100);
  // The Enter has to stay unread and nothing may be presented. This shows that ErrorBox returns at
  // once when no box can be built, instead of waiting for a key.
  none.Script({Key(tui::kKeyEnter)});
  ErrorBox(noTerminal, "Datei fehlt");
  EXPECT_FALSE(none.IsScriptDone());
  EXPECT_EQ(none.PresentCount(), 0);
}

TEST_F(MessageBoxTest, WindowErrorsAreShownWithTheirEnglishLineAndUnit) {
  std::uint16_t code = 10008;
  WindowErrorHandler(toolkit, 28, code, "");
  ASSERT_EQ(Shots().size(), 1u);
  // "non-fatal I/O errors: - insufficient memory | 28 !" is 50 columns wide,
  // so the inner area runs from column 14 to 67.
  EXPECT_EQ(Region(Shots()[0].Text, 14, 12, 67, 12),
            "  non-fatal I/O errors: - insufficient memory | 28 !  \n");
  EXPECT_EQ(code, 10008);

  // The handler takes the code by reference. It leaves 10008 as it was after showing it, but sets
  // 20000 to 0 without a box, so the number of snapshots stays at one.
  std::uint16_t silent = 20000;
  WindowErrorHandler(toolkit, 28, silent, "");
  EXPECT_EQ(silent, 0);
  EXPECT_EQ(Shots().size(), 1u);
}

TEST_F(MessageBoxTest, AFailedZoomIsReportedAsAMemoryError) {
  // A box whose limits leave no room to zoom into reports 10008 on F5.
  BoxRequest request;
  request.Text = "Datei fehlt";
  request.Labels = "&Ok";
  request.Commands = kMessageBoxCommands;
  request.CommandCount = 1;
  auto box = BuildDialogBox(toolkit, request);
  ASSERT_NE(box, nullptr);
  tui::WindowLimits limits = box->GetWindow().Limits();
  limits.MaxWidth = 10;
  box->GetWindow().SetLimits(limits);
  Script({Key(tui::FunctionKey(5)), Key(tui::kKeyEnter), Key(tui::kKeyEnter),
          Key(tui::kKeyEnter)});
  tui::Command command = tui::Command::None;
  RunDialogBox(box.get(), command);
  EXPECT_EQ(command, tui::Command::Accept);
  bool memoryErrorShown = false;
  for (const testing::Snapshot& shot : Shots()) {
    if (shot.Text.find("insufficient memory | 28 !") != std::string::npos) memoryErrorShown = true;
  }
  EXPECT_TRUE(memoryErrorShown);
  EXPECT_EQ(GlyphAt(Shots().back(), 23, 10), "╒");
}

}  // namespace
}  // namespace morvak::dialogs
