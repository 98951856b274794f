#pragma once

#include "tui/views/command_processor.h"

namespace morvak::tui {

// The standard key sets. Each call gives a fresh processor that the caller
// owns and may extend.

// Keys of a dialog box: Enter 3, Esc and Ctrl-Break 4, F1 31, Tab and
// Shift-Tab between the controls, the cursor keys 10-13, Home 8, End 9,
// PgUp 18, PgDn 19 with their WordStar equivalents (Ctrl-S, Ctrl-D, Ctrl-E,
// Ctrl-X, Ctrl-Q S, Ctrl-Q D, Ctrl-R, Ctrl-C is Ctrl-Break), and the editing
// keys of an edit field. Mouse: left button 6, right 4, left and right
// together 31, middle 134 (mouse input itself stays off until enabled).
CommandProcessor MakeDialogCommands();

// Keys of an entry screen: the dialog set's cursor and editing keys (the
// screen takes Up and Down as previous and next field), plus Enter as next
// field, Ctrl-PgUp and Ctrl-PgDn as first and last field, and the done keys Ctrl-J,
// Ctrl-K Ctrl-D and Ctrl-K Ctrl-Q (47). Esc and Ctrl-Break give 4, F1 31.
// A caller binds Enter to its own command with AddCommand.
CommandProcessor MakeEntryCommands();

}  // namespace morvak::tui
