#pragma once

#include <cstdint>
#include <iosfwd>

namespace morvak::tui {

// The command numbers that the command processors give and the entry
// screen, the dialog boxes and their callers act on: one table for the
// toolkit and the boxes built on it. Numbers from User up are free for the
// callers' own commands (the entry screen's Enter, a box's move and zoom);
// a caller names those where it binds them.
enum class Command : std::uint16_t {
  None = 0,
  Char = 1,          // a character to type; the key comes along
  Accept = 3,        // Enter in a dialog
  Cancel = 4,        // Esc, Ctrl-Break, right mouse button
  Done = 5,          // no key gives it; a dialog's processing ends on it, the number prompt cancels
  MouseClick = 6,    // left mouse button pressed
  Home = 8,          // start of the field / move to the left limit
  End = 9,           // end of the field / move to the right limit
  Left = 10,
  Right = 11,
  Up = 12,
  Down = 13,
  WordLeft = 14,
  WordRight = 15,
  Backspace = 16,    // delete the character before the cursor
  DeleteChar = 17,   // delete the character at the cursor
  PageUp = 18,
  PageDown = 19,
  NextField = 20,    // Tab: next field or control
  PrevField = 21,    // Shift-Tab: previous field or control
  ToggleInsert = 22,
  DeleteWord = 23,   // delete the word right of the cursor
  DeleteToEnd = 24,  // delete from the cursor to the end
  ClearField = 25,   // delete the whole text
  FirstField = 26,
  LastField = 27,
  Help = 31,
  DoneKey = 47,      // the done keys of an entry screen: Ctrl-J, Ctrl-K Ctrl-D, Ctrl-K Ctrl-Q
  MouseEvent = 134,  // middle mouse button pressed
  User = 200,
};

// A command as the 16-bit number it travels as.
using CommandNumber = std::uint16_t;
constexpr CommandNumber NumberOf(Command command) { return static_cast<CommandNumber>(command); }

// The two commands of a mouse button press that a window evaluates at the
// mouse's place.
constexpr bool IsMouseClick(Command command) {
  return command == Command::MouseClick || command == Command::MouseEvent;
}

// Prints the number, so that a failed test reads as the numbers do.
std::ostream& operator<<(std::ostream& out, Command command);

}  // namespace morvak::tui
