#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "interop/process_reaper.h"

namespace morvak::interop {

using std::chrono::milliseconds;

// A program started by a test in a process group of its own, so that it and
// every process it forks can be ended together. Its standard input is
// /dev/null; standard output and error go to a file. Owned by the test;
// destroying it ends the whole group.
class ChildProcess {
 public:
  // Starts argv[0] (looked up in PATH) in `dir`. Empty when it could not be
  // started. The group is registered with `reaper` while it runs.
  static std::optional<ChildProcess> Start(const std::vector<std::string>& argv,
                                           const std::filesystem::path& dir,
                                           const std::filesystem::path& outputFile,
                                           ProcessReaper& reaper);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t Pid() const { return pid_; }
  bool IsRunning();

  // Waits up to `timeout` for the process to end; its exit status
  // (WEXITSTATUS, or 128 + signal), or empty when it still runs.
  std::optional<int> WaitForExit(milliseconds timeout);

  // Asks the group to end (SIGTERM), waits up to `grace`, then kills what is
  // left of it. Returns the exit status of the process itself.
  int Stop(milliseconds grace = milliseconds(5000));

 private:
  ChildProcess(pid_t pid, ProcessReaper& reaper) : pid_(pid), reaper_(&reaper) {}
  bool GroupIsGone() const;
  void KillGroupAndWait();

  pid_t pid_ = -1;  // also the group id; -1 once moved from
  std::optional<int> status_;
  ProcessReaper* reaper_ = nullptr;
};

// The bytes of an open file under /proc, read to its end; closes `fd`. Empty
// when `fd` is not open or a read fails, as reading the file of a process
// that has ended since the open does (ESRCH): a process may end at any
// moment while it is being watched.
std::string ReadProcFile(int fd);

// True when no process of the group is left but zombies: an ended process
// whose parent has not collected it still holds its id, which is therefore
// not reused meanwhile.
bool ProcessGroupEnded(pid_t group);

// The full path of a program found in PATH, /usr/sbin or /usr/bin; empty
// when there is none.
std::string FindProgram(const std::string& name);

}  // namespace morvak::interop
