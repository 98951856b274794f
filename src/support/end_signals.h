#pragma once

#include <cstddef>

namespace morvak::support {

// Holds back the signals that end a run from outside (SIGTERM, SIGHUP,
// SIGINT) for its lifetime, so that a short step that writes files is
// finished before such a signal takes effect: one that arrives meanwhile
// waits and, once the hold ends, ends the run as it would have at once (the
// terminal's handler puts the terminal back first). Holds nest. Move-only; a
// moved-from hold holds nothing.
// Pre: made and ended on one thread (a signal mask is the thread's), in the
// order they were made, and nothing under a hold waits for the operator.
class EndSignalHold {
 public:
  EndSignalHold();
  ~EndSignalHold();
  EndSignalHold(EndSignalHold&& other) noexcept;
  EndSignalHold& operator=(EndSignalHold&& other) noexcept;
  EndSignalHold(const EndSignalHold&) = delete;
  EndSignalHold& operator=(const EndSignalHold&) = delete;

  // Ends the hold now: a signal that waited takes effect.
  void Release();

 private:
  bool held_ = false;
  // The thread's signal mask from before the hold (a sigset_t).
  alignas(std::max_align_t) unsigned char previous_[128];
};

}  // namespace morvak::support
