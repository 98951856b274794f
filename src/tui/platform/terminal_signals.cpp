#include "tui/platform/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace morvak::tui::terminal_signals {
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// Fixed storage: written before the handlers are installed, read by them.
struct State {
  int Fd = -1;
  bool HaveSettings = false;
  termios Settings{};
  char Reset[256] = {};
  std::size_t ResetLength = 0;
  volatile sig_atomic_t Armed = 0;
  void (*AtExit)() = nullptr;
  bool ExitHookInstalled = false;
  int ResizePipe[2] = {-1, -1};
  struct sigaction Previous[std::size(kEndSignals)] = {};
  struct sigaction PreviousResize = {};
};

State& GetState() {
  static State state;
  return state;
}

void OnEndSignal(int signal) {
  RestoreNow();
  GetState().Armed = 0;
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void OnResize(int) {
  const int saved = errno;
  const char byte = 'R';
  if (GetState().ResizePipe[1] >= 0) {
    const ssize_t written = ::write(GetState().ResizePipe[1], &byte, 1);
    static_cast<void>(written);  // a full pipe already holds a wake-up
  }
  errno = saved;
}

void OnExit() {
  State& state = GetState();
  if (state.Armed && state.AtExit) state.AtExit();
}

void Install(int signal, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, previous);
}

}  // namespace

void SaveSettings(int fd) {
  State& state = GetState();
  state.Fd = fd;
  state.HaveSettings = tcgetattr(fd, &state.Settings) == 0;
}

void SetResetBytes(std::string_view resetBytes) {
  State& state = GetState();
  const sig_atomic_t armed = state.Armed;
  state.Armed = 0;  // a signal now must not see half-copied bytes
  state.ResetLength = std::min(resetBytes.size(), sizeof(state.Reset));
  std::memcpy(state.Reset, resetBytes.data(), state.ResetLength);
  state.Armed = armed;
}

void Arm(std::string_view resetBytes, void (*atExit)()) {
  State& state = GetState();
  SetResetBytes(resetBytes);
  state.AtExit = atExit;
  if (state.ResizePipe[0] < 0 && ::pipe(state.ResizePipe) == 0) {
    for (int fd : state.ResizePipe) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  for (std::size_t i = 0; i < std::size(kEndSignals); ++i) Install(kEndSignals[i], OnEndSignal, &state.Previous[i]);
  Install(SIGWINCH, OnResize, &state.PreviousResize);
  if (!state.ExitHookInstalled) state.ExitHookInstalled = std::atexit(OnExit) == 0;
  state.Armed = 1;
}

void Disarm() {
  State& state = GetState();
  if (!state.Armed) return;
  state.Armed = 0;
  for (std::size_t i = 0; i < std::size(kEndSignals); ++i) sigaction(kEndSignals[i], &state.Previous[i], nullptr);
  sigaction(SIGWINCH, &state.PreviousResize, nullptr);
}

void RestoreNow() {
  State& state = GetState();
  if (!state.Armed || state.Fd < 0) return;
  std::size_t written = 0;
  while (written < state.ResetLength) {
    const ssize_t n = ::write(state.Fd, state.Reset + written, state.ResetLength - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  if (state.HaveSettings) tcsetattr(state.Fd, TCSAFLUSH, &state.Settings);
}

void RestoreSettings() {
  State& state = GetState();
  if (state.Fd >= 0 && state.HaveSettings) tcsetattr(state.Fd, TCSAFLUSH, &state.Settings);
}

int ResizeFd() {
  State& state = GetState();
  return state.Armed ? state.ResizePipe[0] : -1;
}

}  // namespace morvak::tui::terminal_signals
