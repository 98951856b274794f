/*
 * Runs a test body in a forked child, so that its changes to mounts and user rights end with it,
 * and brings its output back through a pipe. Such a body must call EnterPrivateMounts before it
 * mounts anything, and BecomeNobody last, since that gives up the root rights mounting needs.
 * OtherProcess is a separate child that just sleeps until it is stopped.
 */
#include "robustness/isolated_child.h"

#include <cerrno>
#include <csignal>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace morvak::robustness {
namespace {

// Exit codes of the child beyond a plain 0.
constexpr int kUnavailableExit = 77;

constexpr uid_t kNobody = 65534;

// write may take only a part, so the rest is offered again until nothing is left.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) {
      continue;
    }
    if (done <= 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

std::string ReadAll(int fd) {
  std::string bytes;
  char block[4096];
  for (;;) {
    ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return bytes;
    }
    bytes.append(block, static_cast<std::size_t>(got));
  }
}

}  // namespace

ChildReport RunIsolated(const std::function<std::optional<std::string>()>& body) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) {
    return {};
  }
  pid_t child = ::fork();
  if (child < 0) {
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    return {};
  }
  if (child == 0) {
    ::close(pipeEnds[0]);
    // An empty string is still output and exits with 0; only nullopt reports the seam as
    // unavailable.
    std::optional<std::string> output = body();
    if (!output) {
      ::_exit(kUnavailableExit);
    }
    ::_exit(WriteAll(pipeEnds[1], *output) ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  ChildReport report;
  // Read before waiting: a child with more output than the pipe holds would block in write and
  // never exit.
  report.Output = ReadAll(pipeEnds[0]);
  ::close(pipeEnds[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    report.What = ChildReport::Status::Failed;
  } else if (WEXITSTATUS(status) == kUnavailableExit) {
    report.What = ChildReport::Status::SeamUnavailable;
  } else {
    report.What = WEXITSTATUS(status) == 0 ? ChildReport::Status::Ran : ChildReport::Status::Failed;
  }
  return report;
}

bool EnterPrivateMounts() {
  // Without MS_PRIVATE, mounts made here could spread back to the parent's namespace.
  return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool MountSmallTmpfs(const std::string& path, std::size_t bytes) {
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  return ::mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

bool BindReadOnly(const std::string& path) {
  // The first bind ignores a read-only flag, so a remount has to set it.
  return ::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         ::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

bool BecomeNobody() {
  if (::geteuid() != 0) {
    return false;
  }
  // Groups go first, because after setuid the right to change them is gone.
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 &&
         ::access("/", W_OK) != 0;
}

OtherProcess::OtherProcess() {
  pid_ = ::fork();
  if (pid_ == 0) {
    for (;;) {
      ::pause();
    }
  }
}

OtherProcess::~OtherProcess() { Stop(); }

void OtherProcess::Stop() {
  // The check also covers a failed fork: kill with -1 would signal every process it may reach.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }
}

}  // namespace morvak::robustness
