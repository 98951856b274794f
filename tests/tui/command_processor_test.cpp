/*
 * Checks how keys, pasted characters and mouse presses become commands. The key set tables look up
 * bindings through CommandFor without reading any input. The reading tests script events into the
 * fixture's backend and call GetCommand, which passes over events without a command until it has
 * one to return. One call can therefore use up several events, so scripts and calls have to be
 * kept in step. A script that has run out yields Esc, which these key sets turn into Cancel.
 */
#include "tui/views/command_processor.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "tui/views/key_sets.h"

namespace morvak::tui {
namespace {

using testing::ScreenFixture;

// Keys holds the whole sequence, one key or two, and Name labels the row in a failure message.
struct KeyCase {
  const char* Name;
  KeySequence Keys;
  tui::Command Command;
};

// CommandFor returns an optional, so an unbound sequence fails its row instead of matching some
// command by chance. The rows are samples: a binding missing from the list goes unnoticed.
void ExpectBindings(const CommandProcessor& commands, std::initializer_list<KeyCase> cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(commands.CommandFor(c.Keys), std::optional<Command>(c.Command)) << c.Name;
  }
}

TEST(DialogKeySet, GivesTheDialogCommands) {
  // The cursor commands are written as numbers, which pins their values as well as their keys.
  // Ctrl-E, X, S and D must give the same commands as the arrows, and the Ctrl-Q sequences the
  // same as Home and End: Ctrl-Q S and Home are both 8.
  ExpectBindings(MakeDialogCommands(),
                 {
                     {"Enter", {kKeyEnter}, Command::Accept},
                     {"Esc", {kKeyEsc}, Command::Cancel},
                     {"Ctrl-Break", {kKeyCtrlBreak}, Command::Cancel},
                     {"F1", {kKeyF1}, Command::Help},
                     {"Up", {kKeyUp}, Command{12}},
                     {"Down", {kKeyDown}, Command{13}},
                     {"Left", {kKeyLeft}, Command{10}},
                     {"Right", {kKeyRight}, Command{11}},
                     {"Home", {kKeyHome}, Command{8}},
                     {"End", {kKeyEnd}, Command{9}},
                     {"PgUp", {kKeyPgUp}, Command{18}},
                     {"PgDn", {kKeyPgDn}, Command{19}},
                     {"Ctrl-E", {CtrlKey('E')}, Command{12}},
                     {"Ctrl-X", {CtrlKey('X')}, Command{13}},
                     {"Ctrl-S", {CtrlKey('S')}, Command{10}},
                     {"Ctrl-D", {CtrlKey('D')}, Command{11}},
                     {"Ctrl-Q S", {CtrlKey('Q'), CharKey('s')}, Command{8}},
                     {"Ctrl-Q Ctrl-D", {CtrlKey('Q'), CtrlKey('D')}, Command{9}},
                     {"Tab", {kKeyTab}, Command::NextField},
                     {"Shift-Tab", {kKeyShiftTab}, Command::PrevField},
                     {"Backspace", {kKeyBackspace}, Command::Backspace},
                     {"Del", {kKeyDel}, Command::DeleteChar},
                 });
}

TEST(EntryKeySet, GivesTheEntryCommandsAndTheDoneKeys) {
  // Enter moves to the next field here, whereas in the dialog set it accepts. Finishing the entry
  // takes Ctrl-J or a Ctrl-K sequence, whose second key counts with Ctrl or as a plain letter.
  ExpectBindings(MakeEntryCommands(),
                 {
                     {"Esc", {kKeyEsc}, Command::Cancel},
                     {"Ctrl-Break", {kKeyCtrlBreak}, Command::Cancel},
                     {"F1", {kKeyF1}, Command::Help},
                     {"Ctrl-J", {CtrlKey('J')}, Command::DoneKey},
                     {"Ctrl-K Ctrl-D", {CtrlKey('K'), CtrlKey('D')}, Command::DoneKey},
                     {"Ctrl-K Ctrl-Q", {CtrlKey('K'), CtrlKey('Q')}, Command::DoneKey},
                     {"Ctrl-K q", {CtrlKey('K'), CharKey('q')}, Command::DoneKey},
                     {"Tab", {kKeyTab}, Command::NextField},
                     {"Shift-Tab", {kKeyShiftTab}, Command::PrevField},
                     {"Enter", {kKeyEnter}, Command::NextField},
                     {"Ins", {kKeyIns}, Command::ToggleInsert},
                     {"Ctrl-V", {CtrlKey('V')}, Command::ToggleInsert},
                     {"Ctrl-H", {CtrlKey('H')}, Command::Backspace},
                     {"Ctrl-G", {CtrlKey('G')}, Command::DeleteChar},
                     {"Ctrl-Left", {kKeyCtrlLeft}, Command::WordLeft},
                     {"Ctrl-PgDn", {kKeyCtrlPgDn}, Command::LastField},
                 });
}

TEST(CommandProcessor, AddedKeyReplacesTheStandardBinding) {
  CommandProcessor commands = MakeEntryCommands();
  // Enter is already bound to NextField in this set. Binding the same complete sequence again is a
  // replacement, not a clash, so no error is left behind.
  EXPECT_TRUE(commands.AddCommand(Command{201}, kKeyEnter));
  EXPECT_EQ(commands.CommandFor({kKeyEnter}), std::optional<Command>(Command{201}));
  EXPECT_EQ(commands.LastError(), 0);
}

TEST(CommandProcessor, SequenceClashingWithAPrefixIsRefusedWithPartialMatch) {
  CommandProcessor commands = MakeEntryCommands();
  // Ctrl-K begins longer sequences such as Ctrl-K Ctrl-D. As a command of its own it would leave
  // the reader unable to tell whether to act or to wait for a second key.
  EXPECT_FALSE(commands.AddCommand(Command{200}, CtrlKey('K')));
  EXPECT_EQ(commands.LastError(), kErrPartialMatch);
  // The same clash from the other side: Esc is a complete command, so it cannot also begin a
  // sequence. The refusal must leave the old Esc binding working.
  EXPECT_FALSE(commands.AddCommand(Command{200}, kKeyEsc, CharKey('x')));
  EXPECT_EQ(commands.LastError(), kErrPartialMatch);
  EXPECT_EQ(commands.CommandFor({kKeyEsc}), std::optional<Command>(Command::Cancel));
  // Ctrl-K is already a prefix, so one more second key under it is no clash.
  EXPECT_TRUE(commands.AddCommand(Command{202}, CtrlKey('K'), CharKey('x')));
}

TEST(CommandProcessor, ReadsTwoKeySequencesTypedCharactersAndSkipsUnboundKeysWithTheBell) {
  ScreenFixture f;
  const CommandProcessor commands = MakeEntryCommands();
  // The first two calls return the finished Ctrl-K sequence and the typed character. The third
  // passes over Ctrl-K z and the unbound function key, ringing once for each, and returns Up. That
  // makes two bells for three skipped keys.
  f.backend.Script({KeyEvent{CtrlKey('K')}, KeyEvent{CtrlKey('D')},  // done
                    KeyEvent{CharKey(0x84)},                         // ä typed
                    KeyEvent{CtrlKey('K')}, KeyEvent{CharKey('z')},  // unbound second key
                    KeyEvent{FunctionKey(9)},                        // unbound key
                    KeyEvent{kKeyUp, true}});
  EXPECT_EQ(commands.GetCommand(f.toolkit).Command, Command::DoneKey);
  const ReadCommand typed = commands.GetCommand(f.toolkit);
  EXPECT_EQ(typed, (ReadCommand{Command::Char, KeyEvent{0x0084}}));
  // The event comes back whole, with its second member still true, and not just its key code.
  EXPECT_EQ(commands.GetCommand(f.toolkit), (ReadCommand{Command::Up, KeyEvent{kKeyUp, true}}));
  EXPECT_EQ(f.backend.BellCount(), 2);
  EXPECT_EQ(commands.GetCommand(f.toolkit).Command, Command::Cancel);  // Esc of the played-out script
}

TEST(CommandProcessor, PastedCharactersAreTypedWhateverTheirKeysAreBoundTo) {
  ScreenFixture f;
  const CommandProcessor commands = MakeEntryCommands();
  const auto pasted = [](std::uint8_t ch) { return KeyEvent{CharKey(ch), false, true}; };
  // The pasted S breaks off the Ctrl-Q waiting before it: the prefix is dropped without a bell and
  // the S arrives as a character. The same two keys typed at the end give Home, which shows that
  // the paste mark makes the difference.
  f.backend.Script({KeyEvent{CtrlKey('Q')}, pasted('S'),  // would be Ctrl-Q S, Home
                    pasted(' '), KeyEvent{CtrlKey('Q')}, KeyEvent{CharKey('S')}});
  EXPECT_EQ(commands.GetCommand(f.toolkit), (ReadCommand{Command::Char, pasted('S')}));
  EXPECT_EQ(commands.GetCommand(f.toolkit), (ReadCommand{Command::Char, pasted(' ')}));
  EXPECT_EQ(commands.GetCommand(f.toolkit).Command, Command::Home);  // typed, the sequence acts
  EXPECT_EQ(f.backend.BellCount(), 0);
}

TEST(CommandProcessor, MouseButtonsGiveCommandsOnlyWithMouseInputOn) {
  struct Case {
    const char* Name;
    std::vector<MouseEvent> Reports;
    tui::Command Command;
  };
  // With both buttons the left press is answered before the right one is read, so the first
  // command is MouseClick. In the last row neither report gives a command, and Cancel comes from
  // the Esc after the script's end.
  const Case cases[] = {
      {"left", {{MouseAction::Press, kLeftButton, 3, 3}}, Command::MouseClick},
      {"right", {{MouseAction::Press, kRightButton, 3, 3}}, Command::Cancel},
      {"middle", {{MouseAction::Press, kMiddleButton, 3, 3}}, Command::MouseEvent},
      {"left and right", {{MouseAction::Press, kLeftButton, 3, 3}, {MouseAction::Press, kRightButton, 3, 3}},
       Command::MouseClick},
      {"motion and release give nothing",
       {{MouseAction::Move, 0, 4, 4}, {MouseAction::Release, 0, 4, 4}}, Command::Cancel},
  };
  for (const auto& c : cases) {
    // A fresh fixture for each row keeps a button pressed in one row, and never released, from
    // counting as held in the next.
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
  // This call reads the left press and leaves that button down. The right press that follows then
  // means Help instead of the Cancel it gives alone.
  commands.GetCommand(both.toolkit);
  both.backend.Script({MouseEvent{MouseAction::Press, kRightButton, 3, 3}});
  EXPECT_EQ(commands.GetCommand(both.toolkit).Command, Command::Help);

  ScreenFixture off;
  off.backend.Script({MouseEvent{MouseAction::Press, kLeftButton, 3, 3}, KeyEvent{kKeyEnter}});
  // Mouse input was not switched on for this processor, so the click is passed over and Enter
  // supplies the command.
  EXPECT_EQ(MakeDialogCommands().GetCommand(off.toolkit).Command, Command::Accept);
}

TEST(CommandProcessor, HelpRoutineAndMouseSettings) {
  CommandProcessor commands = MakeDialogCommands();
  EXPECT_FALSE(commands.HasHelpRoutine());
  commands.RequestHelp(28, 1, 110);  // nothing installed: nothing happens
  std::vector<std::uint16_t> asked;
  // The routine keeps the last of the three arguments, the index, which must arrive as it was
  // passed to RequestHelp.
  commands.SetHelpRoutine([&](std::uint8_t, std::uint16_t, std::uint16_t index) { asked.push_back(index); });
  commands.RequestHelp(28, 1, 110);
  EXPECT_EQ(asked, std::vector<std::uint16_t>{110});
  // Nothing above sets these values, so the checks pin what a new dialog processor starts with.
  EXPECT_EQ(commands.MickeysPerCell(), 16);
  EXPECT_EQ(commands.MoveCursor(), (Cell{0x12, 0x70}));
  EXPECT_EQ(commands.SizeCursor(), (Cell{0x1D, 0x70}));
  EXPECT_EQ(commands.NormalCursor(), (Cell{0x04, 0x70}));
}

}  // namespace
}  // namespace morvak::tui
