#pragma once

// The process half of the file services: what a busy file needs to name its
// owner and to tell whether that owner still runs.

#include <cstdint>

namespace morvak::support {

// The id of this process, as other programs see it in a busy file.
std::int64_t CurrentProcessId();

// A process with that id exists, whether or not we may signal it. An id
// below 1 names no single process and is never running.
bool ProcessIsRunning(std::int64_t pid);

}  // namespace morvak::support
