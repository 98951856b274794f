#include "tui/views/command_processor.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "tui/views/key_sets.h"

namespace morvak::tui {
namespace {

using testing::ScreenFixture;

struct KeyCase {
  const char* Name;
  KeySequence Keys;
  CommandNumber Command;
};

void ExpectBindings(const CommandProcessor& commands, std::initializer_list<KeyCase> cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(commands.CommandFor(c.Keys), std::optional<CommandNumber>(c.Command)) << c.Name;
  }
}

TEST(DialogKeySet, GivesTheDialogCommands) {
  ExpectBindings(MakeDialogCommands(),
                 {
                     {"Enter", {kKeyEnter}, kCmdAccept},
                     {"Esc", {kKeyEsc}, kCmdCancel},
                     {"Ctrl-Break", {kKeyCtrlBreak}, kCmdCancel},
                     {"F1", {kKeyF1}, kCmdHelp},
                     {"Up", {kKeyUp}, 12},
                     {"Down", {kKeyDown}, 13},
                     {"Left", {kKeyLeft}, 10},
                     {"Right", {kKeyRight}, 11},
                     {"Home", {kKeyHome}, 8},
                     {"End", {kKeyEnd}, 9},
                     {"PgUp", {kKeyPgUp}, 18},
                     {"PgDn", {kKeyPgDn}, 19},
                     {"Ctrl-E", {CtrlKey('E')}, 12},
                     {"Ctrl-X", {CtrlKey('X')}, 13},
                     {"Ctrl-S", {CtrlKey('S')}, 10},
                     {"Ctrl-D", {CtrlKey('D')}, 11},
                     {"Ctrl-Q S", {CtrlKey('Q'), CharKey('s')}, 8},
                     {"Ctrl-Q Ctrl-D", {CtrlKey('Q'), CtrlKey('D')}, 9},
                     {"Tab", {kKeyTab}, kCmdNextField},
                     {"Shift-Tab", {kKeyShiftTab}, kCmdPrevField},
                     {"Backspace", {kKeyBackspace}, kCmdBackspace},
                     {"Del", {kKeyDel}, kCmdDeleteChar},
                 });
}

TEST(EntryKeySet, GivesTheEntryCommandsAndTheDoneKeys) {
  ExpectBindings(MakeEntryCommands(),
                 {
                     {"Esc", {kKeyEsc}, kCmdCancel},
                     {"Ctrl-Break", {kKeyCtrlBreak}, kCmdCancel},
                     {"F1", {kKeyF1}, kCmdHelp},
                     {"Ctrl-J", {CtrlKey('J')}, kCmdDone},
                     {"Ctrl-K Ctrl-D", {CtrlKey('K'), CtrlKey('D')}, kCmdDone},
                     {"Ctrl-K Ctrl-Q", {CtrlKey('K'), CtrlKey('Q')}, kCmdDone},
                     {"Ctrl-K q", {CtrlKey('K'), CharKey('q')}, kCmdDone},
                     {"Tab", {kKeyTab}, kCmdNextField},
                     {"Shift-Tab", {kKeyShiftTab}, kCmdPrevField},
                     {"Enter", {kKeyEnter}, kCmdNextField},
                     {"Ins", {kKeyIns}, kCmdToggleInsert},
                     {"Ctrl-V", {CtrlKey('V')}, kCmdToggleInsert},
                     {"Ctrl-H", {CtrlKey('H')}, kCmdBackspace},
                     {"Ctrl-G", {CtrlKey('G')}, kCmdDeleteChar},
                     {"Ctrl-Left", {kKeyCtrlLeft}, kCmdWordLeft},
                     {"Ctrl-PgDn", {kKeyCtrlPgDn}, kCmdLastField},
                 });
}

TEST(CommandProcessor, AddedKeyReplacesTheStandardBinding) {
  CommandProcessor commands = MakeEntryCommands();
  EXPECT_TRUE(commands.AddCommand(201, kKeyEnter));
  EXPECT_EQ(commands.CommandFor({kKeyEnter}), std::optional<CommandNumber>(201));
  EXPECT_EQ(commands.LastError(), 0);
}

TEST(CommandProcessor, SequenceClashingWithAPrefixIsRefusedWithPartialMatch) {
  CommandProcessor commands = MakeEntryCommands();
  EXPECT_FALSE(commands.AddCommand(200, CtrlKey('K')));
  EXPECT_EQ(commands.LastError(), kErrPartialMatch);
  EXPECT_FALSE(commands.AddCommand(200, kKeyEsc, CharKey('x')));
  EXPECT_EQ(commands.LastError(), kErrPartialMatch);
  EXPECT_EQ(commands.CommandFor({kKeyEsc}), std::optional<CommandNumber>(kCmdCancel));
  EXPECT_TRUE(commands.AddCommand(202, CtrlKey('K'), CharKey('x')));
}

TEST(CommandProcessor, ReadsTwoKeySequencesTypedCharactersAndSkipsUnboundKeysWithTheBell) {
  ScreenFixture f;
  const CommandProcessor commands = MakeEntryCommands();
  f.backend.Script({KeyEvent{CtrlKey('K')}, KeyEvent{CtrlKey('D')},  // done
                    KeyEvent{CharKey(0x84)},                         // ä typed
                    KeyEvent{CtrlKey('K')}, KeyEvent{CharKey('z')},  // unbound second key
                    KeyEvent{FunctionKey(9)},                        // unbound key
                    KeyEvent{kKeyUp, true}});
  EXPECT_EQ(commands.GetCommand(f.toolkit).Command, kCmdDone);
  const ReadCommand typed = commands.GetCommand(f.toolkit);
  EXPECT_EQ(typed, (ReadCommand{kCmdChar, KeyEvent{0x0084}}));
  EXPECT_EQ(commands.GetCommand(f.toolkit), (ReadCommand{kCmdUp, KeyEvent{kKeyUp, true}}));
  EXPECT_EQ(f.backend.BellCount(), 2);
  EXPECT_EQ(commands.GetCommand(f.toolkit).Command, kCmdCancel);  // Esc of the played-out script
}

TEST(CommandProcessor, PastedCharactersAreTypedWhateverTheirKeysAreBoundTo) {
  ScreenFixture f;
  const CommandProcessor commands = MakeEntryCommands();
  const auto pasted = [](std::uint8_t ch) { return KeyEvent{CharKey(ch), false, true}; };
  f.backend.Script({KeyEvent{CtrlKey('Q')}, pasted('S'),  // would be Ctrl-Q S, Home
                    pasted(' '), KeyEvent{CtrlKey('Q')}, KeyEvent{CharKey('S')}});
  EXPECT_EQ(commands.GetCommand(f.toolkit), (ReadCommand{kCmdChar, pasted('S')}));
  EXPECT_EQ(commands.GetCommand(f.toolkit), (ReadCommand{kCmdChar, pasted(' ')}));
  EXPECT_EQ(commands.GetCommand(f.toolkit).Command, kCmdHome);  // typed, the sequence acts
  EXPECT_EQ(f.backend.BellCount(), 0);
}

TEST(CommandProcessor, MouseButtonsGiveCommandsOnlyWithMouseInputOn) {
  struct Case {
    const char* Name;
    std::vector<MouseEvent> Reports;
    CommandNumber Command;
  };
  const Case cases[] = {
      {"left", {{MouseAction::Press, kLeftButton, 3, 3}}, kCmdMouseClick},
      {"right", {{MouseAction::Press, kRightButton, 3, 3}}, kCmdCancel},
      {"middle", {{MouseAction::Press, kMiddleButton, 3, 3}}, kCmdMouseEvent},
      {"left and right", {{MouseAction::Press, kLeftButton, 3, 3}, {MouseAction::Press, kRightButton, 3, 3}},
       kCmdMouseClick},
      {"motion and release give nothing",
       {{MouseAction::Move, 0, 4, 4}, {MouseAction::Release, 0, 4, 4}}, kCmdCancel},
  };
  for (const auto& c : cases) {
    ScreenFixture f;
    CommandProcessor commands = MakeDialogCommands();
    commands.EnableMouse(true);
    for (const auto& report : c.Reports) f.backend.Push(report);
    EXPECT_EQ(commands.GetCommand(f.toolkit).Command, c.Command) << c.Name;
  }
  ScreenFixture both;
  CommandProcessor commands = MakeDialogCommands();
  commands.EnableMouse(true);
  both.backend.Script({MouseEvent{MouseAction::Press, kLeftButton, 3, 3}});
  commands.GetCommand(both.toolkit);
  both.backend.Script({MouseEvent{MouseAction::Press, kRightButton, 3, 3}});
  EXPECT_EQ(commands.GetCommand(both.toolkit).Command, kCmdHelp);

  ScreenFixture off;
  off.backend.Script({MouseEvent{MouseAction::Press, kLeftButton, 3, 3}, KeyEvent{kKeyEnter}});
  EXPECT_EQ(MakeDialogCommands().GetCommand(off.toolkit).Command, kCmdAccept);
}

TEST(CommandProcessor, HelpRoutineAndMouseSettings) {
  CommandProcessor commands = MakeDialogCommands();
  EXPECT_FALSE(commands.HasHelpRoutine());
  commands.RequestHelp(28, 1, 110);  // nothing installed: nothing happens
  std::vector<std::uint16_t> asked;
  commands.SetHelpRoutine([&](std::uint8_t, std::uint16_t, std::uint16_t index) { asked.push_back(index); });
  commands.RequestHelp(28, 1, 110);
  EXPECT_EQ(asked, std::vector<std::uint16_t>{110});
  EXPECT_EQ(commands.MickeysPerCell(), 16);
  EXPECT_EQ(commands.MoveCursor(), (Cell{0x12, 0x70}));
  EXPECT_EQ(commands.SizeCursor(), (Cell{0x1D, 0x70}));
  EXPECT_EQ(commands.NormalCursor(), (Cell{0x04, 0x70}));
}

}  // namespace
}  // namespace morvak::tui
