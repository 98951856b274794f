#pragma once

#include <cstdint>

namespace morvak::tui {

// Command numbers that the command processors give. The entry screen, the
// dialog box and their callers act on them; numbers from kCmdUser up are
// free for the callers' own keys (the entry screen's Enter, say).
using CommandNumber = std::uint16_t;

inline constexpr CommandNumber kCmdNone = 0;
inline constexpr CommandNumber kCmdChar = 1;        // a character to type; the key comes along
inline constexpr CommandNumber kCmdAccept = 3;      // Enter in a dialog
inline constexpr CommandNumber kCmdCancel = 4;      // Esc, Ctrl-Break, right mouse button
inline constexpr CommandNumber kCmdError = 5;       // reserved: a failed read of a command
inline constexpr CommandNumber kCmdMouseClick = 6;  // left mouse button pressed
inline constexpr CommandNumber kCmdHome = 8;        // start of the field / move to the left limit
inline constexpr CommandNumber kCmdEnd = 9;         // end of the field / move to the right limit
inline constexpr CommandNumber kCmdLeft = 10;
inline constexpr CommandNumber kCmdRight = 11;
inline constexpr CommandNumber kCmdUp = 12;
inline constexpr CommandNumber kCmdDown = 13;
inline constexpr CommandNumber kCmdWordLeft = 14;
inline constexpr CommandNumber kCmdWordRight = 15;
inline constexpr CommandNumber kCmdBackspace = 16;   // delete the character before the cursor
inline constexpr CommandNumber kCmdDeleteChar = 17;  // delete the character at the cursor
inline constexpr CommandNumber kCmdPageUp = 18;
inline constexpr CommandNumber kCmdPageDown = 19;
inline constexpr CommandNumber kCmdNextField = 20;   // Tab: next field or control
inline constexpr CommandNumber kCmdPrevField = 21;   // Shift-Tab: previous field or control
inline constexpr CommandNumber kCmdToggleInsert = 22;
inline constexpr CommandNumber kCmdDeleteWord = 23;   // delete the word right of the cursor
inline constexpr CommandNumber kCmdDeleteToEnd = 24;  // delete from the cursor to the end
inline constexpr CommandNumber kCmdClearField = 25;   // delete the whole text
inline constexpr CommandNumber kCmdFirstField = 26;
inline constexpr CommandNumber kCmdLastField = 27;
inline constexpr CommandNumber kCmdHelp = 31;
inline constexpr CommandNumber kCmdDone = 47;          // the done keys: Ctrl-J, Ctrl-K Ctrl-D, Ctrl-K Ctrl-Q
inline constexpr CommandNumber kCmdMouseEvent = 134;   // middle mouse button pressed
inline constexpr CommandNumber kCmdUser = 200;

}  // namespace morvak::tui
