/*
 * Builds the key and mouse bindings for dialogs and entry screens. Both sets start from
 * AddCommonKeys and end with AddMouseButtons; what differs is added between them, above all Enter,
 * which accepts a dialog but moves to the next field of an entry screen. Each call fills a new
 * CommandProcessor and returns it by value.
 */
#include "tui/views/key_sets.h"

#include "tui/screen/key_codes.h"

namespace morvak::tui {
namespace {

// A WordStar sequence with its second key as Ctrl-letter and as the plain
// letter in either case.
void AddWordStar(CommandProcessor& commands, Command command, char prefix, char letter) {
  const KeyCode first = CtrlKey(prefix);
  // Needs an upper-case ASCII letter: 'S' - 'A' + 'a' gives 's'. For prefix Q the second key may
  // then be Ctrl-S, S or s.
  const char lower = static_cast<char>(letter - 'A' + 'a');
  commands.AddCommand(command, first, CtrlKey(letter));
  commands.AddCommand(command, first, CharKey(static_cast<std::uint8_t>(letter)));
  commands.AddCommand(command, first, CharKey(static_cast<std::uint8_t>(lower)));
}

// Cursor movement, editing and help: what both sets share.
void AddCommonKeys(CommandProcessor& commands) {
  struct Bound {
    KeyCode Key;
    tui::Command Command;
  };
  // Enter is left out because the two sets give it different commands. Ctrl-Q and Ctrl-K have no
  // binding of their own here, as they begin the two-key sequences.
  const Bound keys[] = {
      {kKeyEsc, Command::Cancel},         {kKeyCtrlBreak, Command::Cancel},
      {kKeyF1, Command::Help},            {kKeyTab, Command::NextField},
      {kKeyShiftTab, Command::PrevField}, {kKeyLeft, Command::Left},
      {CtrlKey('S'), Command::Left},      {kKeyRight, Command::Right},
      {CtrlKey('D'), Command::Right},     {kKeyUp, Command::Up},
      {CtrlKey('E'), Command::Up},        {kKeyDown, Command::Down},
      {CtrlKey('X'), Command::Down},      {kKeyHome, Command::Home},
      {kKeyEnd, Command::End},            {kKeyPgUp, Command::PageUp},
      {CtrlKey('R'), Command::PageUp},    {kKeyPgDn, Command::PageDown},
      {kKeyCtrlLeft, Command::WordLeft},  {CtrlKey('A'), Command::WordLeft},
      {kKeyCtrlRight, Command::WordRight}, {CtrlKey('F'), Command::WordRight},
      {kKeyBackspace, Command::Backspace}, {CtrlKey('H'), Command::Backspace},
      {kKeyDel, Command::DeleteChar},     {CtrlKey('G'), Command::DeleteChar},
      {kKeyIns, Command::ToggleInsert},   {CtrlKey('V'), Command::ToggleInsert},
      {CtrlKey('T'), Command::DeleteWord}, {CtrlKey('Y'), Command::ClearField},
  };
  for (const auto& bound : keys) commands.AddCommand(bound.Command, bound.Key);
  AddWordStar(commands, Command::Home, 'Q', 'S');
  AddWordStar(commands, Command::End, 'Q', 'D');
  AddWordStar(commands, Command::DeleteToEnd, 'Q', 'Y');
}

void AddMouseButtons(CommandProcessor& commands) {
  commands.SetMouseCommand(kLeftButton, Command::MouseClick);
  commands.SetMouseCommand(kRightButton, Command::Cancel);
  // The button codes are combined as bits, so pressing both buttons is a binding of its own,
  // separate from the click and cancel above.
  commands.SetMouseCommand(kLeftButton | kRightButton, Command::Help);
  commands.SetMouseCommand(kMiddleButton, Command::MouseEvent);
}

}  // namespace

CommandProcessor MakeDialogCommands() {
  CommandProcessor commands;
  AddCommonKeys(commands);
  // Binds Enter here rather than in the common keys, so a change to it affects dialogs alone.
  commands.AddCommand(Command::Accept, kKeyEnter);
  AddMouseButtons(commands);
  return commands;
}

CommandProcessor MakeEntryCommands() {
  CommandProcessor commands;
  AddCommonKeys(commands);
  commands.AddCommand(Command::NextField, kKeyEnter);
  commands.AddCommand(Command::FirstField, kKeyCtrlPgUp);
  commands.AddCommand(Command::LastField, kKeyCtrlPgDn);
  // With Enter taken for moving on, finishing the screen needs its own keys: Ctrl-J, or Ctrl-K
  // followed by D or Q.
  commands.AddCommand(Command::DoneKey, CtrlKey('J'));
  AddWordStar(commands, Command::DoneKey, 'K', 'D');
  AddWordStar(commands, Command::DoneKey, 'K', 'Q');
  AddMouseButtons(commands);
  return commands;
}

}  // namespace morvak::tui
