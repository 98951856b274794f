#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <limits>

#include "support/process_services.h"

namespace morvak::support {
namespace {

TEST(ProcessServices, ThisProcessRunsUnderItsOwnId) {
  EXPECT_EQ(CurrentProcessId(), ::getpid());
  EXPECT_TRUE(ProcessIsRunning(CurrentProcessId()));
  EXPECT_TRUE(ProcessIsRunning(1));  // init, whether or not we may signal it
}

TEST(ProcessServices, AProcessThatEndedNoLongerRuns) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_FALSE(ProcessIsRunning(child));
}

TEST(ProcessServices, IdsThatNameNoSingleProcessNeverRun) {
  // 0 and -1 would address a process group or every process.
  for (std::int64_t pid : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{-2},
                           std::int64_t{std::numeric_limits<pid_t>::max()} + 1,
                           std::numeric_limits<std::int64_t>::min()}) {
    EXPECT_FALSE(ProcessIsRunning(pid)) << pid;
  }
}

}  // namespace
}  // namespace morvak::support
