#pragma once

#include <string_view>

namespace morvak::tui {

// The signal side of the terminal backend. It puts the terminal back the
// way it was found when the run ends in a way no destructor sees: SIGTERM,
// SIGHUP, SIGINT or SIGQUIT (restore, then die of the signal as before) and
// exit() (the callback given to Arm). It also turns SIGWINCH into a byte on
// a pipe that the backend polls with its input. A signal handler can reach
// nothing but static storage, so this is the toolkit's one piece of
// process-wide state; the terminal backend arms it while it owns the
// terminal.
namespace terminal_signals {

// Remembers the terminal settings of `fd` as they are now (before curses
// changes them).
void SaveSettings(int fd);
// Remembers the bytes that undo our modes (mouse reporting off, normal
// screen, cursor shown), installs the handlers and, once, an exit hook
// that calls `atExit` while armed. Arming before curses starts keeps
// curses from installing handlers of its own. Pre: SaveSettings was
// called; no other backend is armed.
void Arm(std::string_view resetBytes, void (*atExit)());
// Replaces the reset bytes (once the terminal's own strings are known).
void SetResetBytes(std::string_view resetBytes);
// The owner restores the terminal itself: handlers and hook stand down.
void Disarm();
// Writes the reset bytes and the saved settings back. Safe in a signal handler.
void RestoreNow();
// Puts only the saved settings back (the owner has reset the modes itself).
void RestoreSettings();
// The read end of the pipe that gets a byte for every SIGWINCH; -1 when
// not armed. Reading it empty is the caller's.
int ResizeFd();

}  // namespace terminal_signals
}  // namespace morvak::tui
