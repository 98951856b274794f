#pragma once

// Processes that tests start: a program in a process group of its own,
// watched so that it cannot outlive the test; a function run in a forked
// child, where a file-system fault can be made real without reaching the
// test process; a process that stands for another program; the id of a
// process that has ended.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace morvak::test {

using std::chrono::milliseconds;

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

// What came back from a child of RunIsolated: its bytes, or why there are
// none.
struct ChildReport {
  enum class Status { Ran, SeamUnavailable, Failed };
  Status What = Status::Failed;
  std::string Output;  // what the body returned, when Ran
};

// Runs `body` in a forked child; the bytes it returns reach the caller. A
// body returns nothing when the fault it needs cannot be made on this
// machine (no mount rights, not root): SeamUnavailable.
ChildReport RunIsolated(const std::function<std::optional<std::string>()>& body);

// The seams of a real file-system fault, each for use inside a child of
// RunIsolated only; false when this machine does not allow it. They prove
// the POSIX file system; other faults are made by the file system in memory.
// Gives the child mounts of its own, so that nothing it mounts is seen
// outside and everything goes when it ends.
bool EnterPrivateMounts();
// Mounts an empty tmpfs of `bytes` on the directory `path`.
bool MountSmallTmpfs(const std::string& path, std::size_t bytes);
// Makes the file or directory at `path` read-only through a bind mount.
bool BindReadOnly(const std::string& path);
// Continues as user and group "nobody": root's files become read-only.
bool BecomeNobody();

// A process that lives until it is stopped: another program that holds
// something, by its process id.
class OtherProcess {
 public:
  OtherProcess();
  ~OtherProcess();
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;

  pid_t Id() const { return pid_; }
  // Ends it and waits for it; afterwards its id names no running process.
  void Stop();

 private:
  pid_t pid_ = -1;
};

// The id of a process that has ended and been collected.
pid_t EndedProcessId();

}  // namespace morvak::test
