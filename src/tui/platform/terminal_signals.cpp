#include "terminal_signals.h"

#include <fcntl.h>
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
  bool HaveProgramMode = false;
  termios ProgramMode{};
  char Reset[256] = {};
  std::size_t ResetLength = 0;
  char Enter[256] = {};
  std::size_t EnterLength = 0;
  // Whether a stop can happen at all: not when the process group holds
  // the session leader (no job control, as under `sh -c` in a terminal
  // window), where the system discards a stop.
  bool JobControl = false;
  volatile sig_atomic_t Armed = 0;
  volatile sig_atomic_t GivenBack = 0;
  volatile sig_atomic_t Resized = 0;
  volatile sig_atomic_t Resumed = 0;
  void (*AtExit)() = nullptr;
  bool ExitHookInstalled = false;
  int WakePipe[2] = {-1, -1};
  struct sigaction Previous[std::size(kEndSignals)] = {};
  struct sigaction PreviousResize = {};
  struct sigaction PreviousStop = {};
  struct sigaction PreviousContinue = {};
};

State& GetState() {
  static State state;
  return state;
}

void WriteBytes(const char* bytes, std::size_t length) {
  std::size_t written = 0;
  while (written < length) {
    const ssize_t n = ::write(GetState().Fd, bytes + written, length - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
}

void Wake() {
  const char byte = 'W';
  if (GetState().WakePipe[1] >= 0) {
    const ssize_t written = ::write(GetState().WakePipe[1], &byte, 1);
    static_cast<void>(written);  // a full pipe already holds a wake-up
  }
}

void GiveBack() {
  State& state = GetState();
  WriteBytes(state.Reset, state.ResetLength);
  if (state.HaveSettings) tcsetattr(state.Fd, TCSADRAIN, &state.Settings);
  state.GivenBack = 1;
}

// Only in the foreground: a process in the background that changed the
// terminal's settings would be stopped again, and the shell owns the
// screen. The next SIGCONT in the foreground takes it back then.
void TakeBack() {
  State& state = GetState();
  if (tcgetpgrp(state.Fd) != getpgrp()) return;
  if (state.HaveProgramMode) tcsetattr(state.Fd, TCSADRAIN, &state.ProgramMode);
  WriteBytes(state.Enter, state.EnterLength);
  state.GivenBack = 0;
  state.Resumed = 1;
  Wake();
}

// Stops the process as the signal's default action would, and returns
// once it is continued.
void StopAsDefault(int signal) {
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  sigaction(signal, &stop, &ours);
  sigset_t unblock;
  sigset_t previous;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  sigprocmask(SIG_UNBLOCK, &unblock, &previous);
  raise(signal);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  sigaction(signal, &ours, nullptr);
}

void OnEndSignal(int signal) {
  RestoreNow();
  GetState().Armed = 0;
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void OnStop(int signal) {
  const int saved = errno;
  State& state = GetState();
  if (state.Armed && state.JobControl) {
    if (!state.GivenBack) GiveBack();  // not again from the background
    StopAsDefault(signal);
    if (state.GivenBack) TakeBack();  // unless SIGCONT's handler has
  }
  errno = saved;
}

// Also after a stop this program did not see (SIGSTOP): the shell has put
// its own settings back meanwhile.
void OnContinue(int) {
  const int saved = errno;
  if (GetState().Armed) TakeBack();
  errno = saved;
}

void OnResize(int) {
  const int saved = errno;
  GetState().Resized = 1;
  Wake();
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

void CopyInto(char (&target)[256], std::size_t& length, std::string_view bytes) {
  State& state = GetState();
  const sig_atomic_t armed = state.Armed;
  state.Armed = 0;  // a signal now must not see half-copied bytes
  length = std::min(bytes.size(), sizeof(target));
  std::memcpy(target, bytes.data(), length);
  state.Armed = armed;
}

}  // namespace

void SaveSettings(int fd) {
  State& state = GetState();
  state.Fd = fd;
  state.HaveSettings = tcgetattr(fd, &state.Settings) == 0;
  state.HaveProgramMode = false;
  state.EnterLength = 0;
}

void SetResetBytes(std::string_view resetBytes) {
  State& state = GetState();
  CopyInto(state.Reset, state.ResetLength, resetBytes);
}

void SetResumeState(std::string_view enterBytes, const termios& programMode) {
  State& state = GetState();
  CopyInto(state.Enter, state.EnterLength, enterBytes);
  const sig_atomic_t armed = state.Armed;
  state.Armed = 0;
  state.ProgramMode = programMode;
  state.HaveProgramMode = true;
  state.Armed = armed;
}

void Arm(std::string_view resetBytes, void (*atExit)()) {
  State& state = GetState();
  SetResetBytes(resetBytes);
  state.AtExit = atExit;
  state.JobControl = getpgrp() != getsid(0);
  state.GivenBack = 0;
  state.Resized = 0;
  state.Resumed = 0;
  if (state.WakePipe[0] < 0 && ::pipe(state.WakePipe) == 0) {
    for (int fd : state.WakePipe) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  for (std::size_t i = 0; i < std::size(kEndSignals); ++i) Install(kEndSignals[i], OnEndSignal, &state.Previous[i]);
  Install(SIGWINCH, OnResize, &state.PreviousResize);
  Install(SIGTSTP, OnStop, &state.PreviousStop);
  Install(SIGCONT, OnContinue, &state.PreviousContinue);
  if (!state.ExitHookInstalled) state.ExitHookInstalled = std::atexit(OnExit) == 0;
  state.Armed = 1;
}

void Disarm() {
  State& state = GetState();
  if (!state.Armed) return;
  state.Armed = 0;
  for (std::size_t i = 0; i < std::size(kEndSignals); ++i) sigaction(kEndSignals[i], &state.Previous[i], nullptr);
  sigaction(SIGWINCH, &state.PreviousResize, nullptr);
  sigaction(SIGTSTP, &state.PreviousStop, nullptr);
  sigaction(SIGCONT, &state.PreviousContinue, nullptr);
}

void RestoreNow() {
  State& state = GetState();
  if (!state.Armed || state.Fd < 0 || state.GivenBack) return;
  WriteBytes(state.Reset, state.ResetLength);
  if (state.HaveSettings) tcsetattr(state.Fd, TCSAFLUSH, &state.Settings);
}

void RestoreSettings() {
  State& state = GetState();
  if (state.Fd >= 0 && state.HaveSettings && !state.GivenBack) tcsetattr(state.Fd, TCSAFLUSH, &state.Settings);
}

int WakeFd() {
  State& state = GetState();
  return state.Armed ? state.WakePipe[0] : -1;
}

bool TakeResized() {
  State& state = GetState();
  const bool resized = state.Resized != 0;
  state.Resized = 0;
  return resized;
}

bool TakeResumed() {
  State& state = GetState();
  const bool resumed = state.Resumed != 0;
  state.Resumed = 0;
  return resumed;
}

bool IsGivenBack() { return GetState().GivenBack != 0; }

SignalGuard::SignalGuard() {
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGTSTP);
  sigaddset(&held, SIGCONT);
  for (int signal : kEndSignals) sigaddset(&held, signal);
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

SignalGuard::~SignalGuard() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace morvak::tui::terminal_signals
