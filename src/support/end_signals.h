#pragma once

#include <chrono>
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

// Whether a signal that ends the run is held back and waits to take effect;
// one whose action is to be ignored (SIGHUP under nohup) does not count.
bool EndSignalPending();

// Sleeps for `time`, or less: a pause in a held step that a signal that
// ends the run cuts short. Where the end signals are held, it returns once
// one waits to take effect (EndSignalPending), which it leaves waiting for
// the hold's end; one to be ignored is dropped and the pause goes on. Where
// they are not held, a plain sleep, during which one takes effect at once.
void SleepUnlessEnding(std::chrono::milliseconds time);

}  // namespace morvak::support
