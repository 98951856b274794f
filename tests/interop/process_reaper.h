#pragma once

#include <sys/types.h>

namespace morvak::interop {

// A watchdog process that kills the process groups it was told of once the
// test process is gone, however it ended (a failed assertion, a crash, a
// time-out kill). It runs outside the test's process tree, so that a kill
// of that tree does not take it along, and ends by itself after the kill.
// Owned by the test fixture; destroying it lets the watchdog kill whatever is
// still registered and end.
class ProcessReaper {
 public:
  ProcessReaper();
  ~ProcessReaper();
  ProcessReaper(const ProcessReaper&) = delete;
  ProcessReaper& operator=(const ProcessReaper&) = delete;

  bool IsWatching() const { return pipe_ >= 0; }

  // Pre: `group` is the id of a process group that this test started.
  void Watch(pid_t group);
  // The group has ended; its id may be reused and must not be killed.
  void Forget(pid_t group);

 private:
  void Send(int value);

  int pipe_ = -1;  // write end; the watchdog reads the other
};

}  // namespace morvak::interop
