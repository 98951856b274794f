#pragma once

// Runs one step of the program in a forked child where a file-system fault
// is real: a read-only or size-limited mount in a private mount namespace,
// or another user's permissions. The fault never reaches the test process,
// and a mount vanishes with the child. These prove the POSIX file system;
// other faults are made by the file system in memory.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

namespace morvak::robustness {

// What came back from a child: its bytes, or why there are none.
struct ChildReport {
  enum class Status { Ran, SeamUnavailable, Failed };
  Status What = Status::Failed;
  std::string Output;  // what the body returned, when Ran
};

// Runs `body` in a forked child; the bytes it returns reach the caller. A
// body returns nothing when the fault it needs cannot be made on this
// machine (no mount rights, not root): SeamUnavailable.
ChildReport RunIsolated(const std::function<std::optional<std::string>()>& body);

// The seams, each for use inside the child only; false when this machine
// does not allow it.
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

}  // namespace morvak::robustness
