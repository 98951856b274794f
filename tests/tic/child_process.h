#pragma once

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace morvak::tic::testing {

// Runs `body` in a forked child and returns its result (0 to 255), or -1 when
// the child did not end normally. Faults such as a full disk or a lack of
// file descriptors are injected there through resource limits, without
// touching the test process.
inline int RunInChild(const std::function<int()>& body) {
  pid_t child = ::fork();
  if (child == 0) {
    ::_exit(body());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
}

// In the child: files may not grow beyond `bytes`; a write that would cross
// the limit comes out short or fails instead of raising SIGXFSZ.
inline void LimitFileSize(rlim_t bytes) {
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{bytes, bytes};
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

// In the child: only `count` more files can be opened at the same time.
inline void LimitOpenFiles(int count) {
  int lowestFree = ::dup(0);
  ::close(lowestFree);
  rlim_t value = static_cast<rlim_t>(lowestFree + count);
  rlimit limit{value, value};
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace morvak::tic::testing
