#include "tui/views/key_sets.h"

#include "tui/screen/key_codes.h"

namespace morvak::tui {
namespace {

// A WordStar sequence with its second key as Ctrl-letter and as the plain
// letter in either case.
void AddWordStar(CommandProcessor& commands, CommandNumber command, char prefix, char letter) {
  const KeyCode first = CtrlKey(prefix);
  const char lower = static_cast<char>(letter - 'A' + 'a');
  commands.AddCommand(command, first, CtrlKey(letter));
  commands.AddCommand(command, first, CharKey(static_cast<std::uint8_t>(letter)));
  commands.AddCommand(command, first, CharKey(static_cast<std::uint8_t>(lower)));
}

// Cursor movement, editing and help: what both sets share.
void AddCommonKeys(CommandProcessor& commands) {
  struct Bound {
    KeyCode Key;
    CommandNumber Command;
  };
  const Bound keys[] = {
      {kKeyEsc, kCmdCancel},         {kKeyCtrlBreak, kCmdCancel},
      {kKeyF1, kCmdHelp},            {kKeyTab, kCmdNextField},
      {kKeyShiftTab, kCmdPrevField}, {kKeyLeft, kCmdLeft},
      {CtrlKey('S'), kCmdLeft},      {kKeyRight, kCmdRight},
      {CtrlKey('D'), kCmdRight},     {kKeyUp, kCmdUp},
      {CtrlKey('E'), kCmdUp},        {kKeyDown, kCmdDown},
      {CtrlKey('X'), kCmdDown},      {kKeyHome, kCmdHome},
      {kKeyEnd, kCmdEnd},            {kKeyPgUp, kCmdPageUp},
      {CtrlKey('R'), kCmdPageUp},    {kKeyPgDn, kCmdPageDown},
      {kKeyCtrlLeft, kCmdWordLeft},  {CtrlKey('A'), kCmdWordLeft},
      {kKeyCtrlRight, kCmdWordRight}, {CtrlKey('F'), kCmdWordRight},
      {kKeyBackspace, kCmdBackspace}, {CtrlKey('H'), kCmdBackspace},
      {kKeyDel, kCmdDeleteChar},     {CtrlKey('G'), kCmdDeleteChar},
      {kKeyIns, kCmdToggleInsert},   {CtrlKey('V'), kCmdToggleInsert},
      {CtrlKey('T'), kCmdDeleteWord}, {CtrlKey('Y'), kCmdClearField},
  };
  for (const auto& bound : keys) commands.AddCommand(bound.Command, bound.Key);
  AddWordStar(commands, kCmdHome, 'Q', 'S');
  AddWordStar(commands, kCmdEnd, 'Q', 'D');
  AddWordStar(commands, kCmdDeleteToEnd, 'Q', 'Y');
}

void AddMouseButtons(CommandProcessor& commands) {
  commands.SetMouseCommand(kLeftButton, kCmdMouseClick);
  commands.SetMouseCommand(kRightButton, kCmdCancel);
  commands.SetMouseCommand(kLeftButton | kRightButton, kCmdHelp);
  commands.SetMouseCommand(kMiddleButton, kCmdMouseEvent);
}

}  // namespace

CommandProcessor MakeDialogCommands() {
  CommandProcessor commands;
  AddCommonKeys(commands);
  commands.AddCommand(kCmdAccept, kKeyEnter);
  AddMouseButtons(commands);
  return commands;
}

CommandProcessor MakeEntryCommands() {
  CommandProcessor commands;
  AddCommonKeys(commands);
  commands.AddCommand(kCmdNextField, kKeyEnter);
  commands.AddCommand(kCmdFirstField, kKeyCtrlPgUp);
  commands.AddCommand(kCmdLastField, kKeyCtrlPgDn);
  commands.AddCommand(kCmdDone, CtrlKey('J'));
  AddWordStar(commands, kCmdDone, 'K', 'D');
  AddWordStar(commands, kCmdDone, 'K', 'Q');
  AddMouseButtons(commands);
  return commands;
}

}  // namespace morvak::tui
