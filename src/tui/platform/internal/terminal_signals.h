#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace morvak::tui {

// The signal side of the terminal backend. It puts the terminal back the
// way it was found when the run ends in a way no destructor sees: SIGTERM,
// SIGHUP, SIGINT or SIGQUIT (restore, then die of the signal as before) and
// exit() (the callback given to Arm). It does job control like any terminal
// program: SIGTSTP (Ctrl-Z or from outside) gives the terminal back as it
// was found and stops the process; SIGCONT (after any stop) takes it back
// (program mode and the entering bytes again) once the process is in the
// foreground, and the backend then draws the whole screen again. SIGWINCH and a take-back each
// put a byte on a pipe that the backend polls with its input. A signal
// handler can reach nothing but static storage, so this is the toolkit's
// one piece of process-wide state; the terminal backend arms it while it
// owns the terminal.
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
// What taking the terminal back after a stop writes (alternate screen,
// mouse reporting and so on) and the settings the program runs it in.
void SetResumeState(std::string_view enterBytes, const termios& programMode);
// The owner restores the terminal itself: handlers and hook stand down.
void Disarm();
// Writes the reset bytes and the saved settings back. Safe in a signal handler.
void RestoreNow();
// Puts only the saved settings back (the owner has reset the modes itself).
void RestoreSettings();

// The read end of the pipe that gets a byte for every SIGWINCH and every
// take-back; -1 when not armed. Reading it empty is the caller's.
int WakeFd();
// Whether the terminal changed its size since the last call.
bool TakeResized();
// Whether the terminal was taken back after a stop since the last call:
// what it shows is unknown, the whole screen must be drawn again.
bool TakeResumed();
// While the process is stopped or runs in the background after a stop, the
// terminal belongs to the shell: nothing may be written to it.
bool IsGivenBack();

// Holds back the stop, continue and end signals for its lifetime, so that
// their handlers never write into the middle of a sequence being written.
class SignalGuard {
 public:
  SignalGuard();
  ~SignalGuard();
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace terminal_signals
}  // namespace morvak::tui
