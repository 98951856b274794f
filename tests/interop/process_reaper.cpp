#include "interop/process_reaper.h"

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace morvak::interop {

namespace {

constexpr std::size_t kMaxGroups = 64;

// The watchdog's loop: reads group ids (positive to watch, negative to
// forget) until the pipe closes, then kills every group still watched.
// Only system calls, since it runs in a child forked from a test process.
[[noreturn]] void RunWatchdog(int input) {
  // Holds none of the test's descriptors: a test runner waiting for the end
  // of the test's output must not wait for the watchdog.
  int quiet = ::open("/dev/null", O_RDWR);
  for (int fd = 0; fd <= 2; ++fd) {
    ::dup2(quiet, fd);
  }
  ::close_range(3, static_cast<unsigned>(input) - 1, 0);
  ::close_range(static_cast<unsigned>(input) + 1, ~0U, 0);
  std::array<pid_t, kMaxGroups> groups{};
  for (;;) {
    int value = 0;
    ssize_t got = ::read(input, &value, sizeof value);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got != static_cast<ssize_t>(sizeof value)) {
      break;
    }
    pid_t group = value > 0 ? value : -value;
    for (pid_t& slot : groups) {
      if (value > 0 && slot == 0) {
        slot = group;
        break;
      }
      if (value < 0 && slot == group) {
        slot = 0;
        break;
      }
    }
  }
  for (pid_t group : groups) {
    if (group > 0) {
      ::kill(-group, SIGKILL);
    }
  }
  ::_exit(0);
}

}  // namespace

ProcessReaper::ProcessReaper() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    return;
  }
  pid_t middle = ::fork();
  if (middle == 0) {
    // The middle child forks the watchdog and leaves at once, so that the
    // watchdog belongs to no process tree of the test and survives its kill.
    ::setsid();
    if (::fork() == 0) {
      ::close(ends[1]);
      RunWatchdog(ends[0]);
    }
    ::_exit(0);
  }
  ::close(ends[0]);
  if (middle < 0) {
    ::close(ends[1]);
    return;
  }
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  pipe_ = ends[1];
}

ProcessReaper::~ProcessReaper() {
  if (pipe_ >= 0) {
    ::close(pipe_);
  }
}

void ProcessReaper::Watch(pid_t group) { Send(static_cast<int>(group)); }

void ProcessReaper::Forget(pid_t group) { Send(-static_cast<int>(group)); }

void ProcessReaper::Send(int value) {
  if (pipe_ < 0 || value == 0) {
    return;
  }
  while (::write(pipe_, &value, sizeof value) < 0 && errno == EINTR) {
  }
}

}  // namespace morvak::interop
