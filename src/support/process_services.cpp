#include "support/process_services.h"

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace morvak::support {

std::int64_t CurrentProcessId() { return getpid(); }

bool ProcessIsRunning(std::int64_t pid) {
  if (pid < 1 || pid > std::numeric_limits<pid_t>::max()) return false;
  // Signal 0 only checks: EPERM means the process exists under another user.
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

}  // namespace morvak::support
