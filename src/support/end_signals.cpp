/*
 * Blocks the three signals on the calling thread and keeps the earlier mask, which Release puts
 * back. The destructor and move assignment both end a hold through Release, and held_ marks the
 * one object that still has a mask to restore.
 */
#include "support/end_signals.h"

#include <signal.h>

#include <cstring>

namespace morvak::support {

EndSignalHold::EndSignalHold() {
  static_assert(sizeof(sigset_t) <= sizeof previous_);
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGHUP);
  sigaddset(&ending, SIGINT);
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

}  // namespace morvak::support
