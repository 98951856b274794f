#include "support/end_signals.h"

#include <signal.h>
#include <time.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace morvak::support {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

sigset_t EndSignals() {
  sigset_t ending;
  sigemptyset(&ending);
  for (int signal : kEndSignals) sigaddset(&ending, signal);
  return ending;
}

bool IsIgnored(int signal) {
  struct sigaction action {};
  return sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

// The end signals this thread holds back now.
sigset_t HeldEndSignals() {
  sigset_t mask;
  sigemptyset(&mask);
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  sigset_t held;
  sigemptyset(&held);
  for (int signal : kEndSignals) {
    if (sigismember(&mask, signal) == 1) sigaddset(&held, signal);
  }
  return held;
}

}  // namespace

EndSignalHold::EndSignalHold() {
  static_assert(sizeof(sigset_t) <= sizeof previous_);
  const sigset_t ending = EndSignals();
  sigset_t previous;
  held_ = pthread_sigmask(SIG_BLOCK, &ending, &previous) == 0;
  std::memcpy(previous_, &previous, sizeof previous);
}

EndSignalHold::~EndSignalHold() { Release(); }

EndSignalHold::EndSignalHold(EndSignalHold&& other) noexcept : held_(other.held_) {
  std::memcpy(previous_, other.previous_, sizeof previous_);
  other.held_ = false;
}

EndSignalHold& EndSignalHold::operator=(EndSignalHold&& other) noexcept {
  if (this != &other) {
    Release();
    held_ = other.held_;
    std::memcpy(previous_, other.previous_, sizeof previous_);
    other.held_ = false;
  }
  return *this;
}

void EndSignalHold::Release() {
  if (held_) {
    held_ = false;
    sigset_t previous;
    std::memcpy(&previous, previous_, sizeof previous);
    // Restoring the earlier mask, instead of unblocking the three signals, keeps them blocked when
    // an inner hold ends under an outer one.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
}

bool EndSignalPending() {
  sigset_t pending;
  sigemptyset(&pending);
  if (sigpending(&pending) != 0) return false;
  const sigset_t held = HeldEndSignals();
  for (int signal : kEndSignals) {
    if (sigismember(&held, signal) == 1 && sigismember(&pending, signal) == 1 && !IsIgnored(signal)) return true;
  }
  return false;
}

void SleepUnlessEnding(std::chrono::milliseconds time) {
  const sigset_t held = HeldEndSignals();
  if (sigisemptyset(&held)) {
    std::this_thread::sleep_for(time);
    return;
  }
  const auto end = std::chrono::steady_clock::now() + time;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    timespec timeout{};
    timeout.tv_sec = static_cast<time_t>(left.count() / 1000000000);
    timeout.tv_nsec = static_cast<long>(left.count() % 1000000000);
    // Taking the signal is the only way to wait for one: it is given back
    // to wait for the hold's end, unless it is to be ignored.
    const int signal = sigtimedwait(&held, nullptr, &timeout);
    if (signal > 0) {
      if (IsIgnored(signal)) continue;
      raise(signal);
      return;
    }
    if (errno != EINTR) return;  // the time is up
  }
}

}  // namespace morvak::support
