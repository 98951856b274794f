#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace morvak::interop {

using test::ChildProcess;
using test::ProcessReaper;
using test::ReadProcFile;
using test::ProcessGroupEnded;

namespace {

using namespace std::chrono_literals;

bool WaitUntilGroupEnded(pid_t group, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!ProcessGroupEnded(group)) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// A program that forks a child of its own and ignores SIGTERM, as a
// mailer's session process might; both stay until killed.
const std::vector<std::string> kStubbornProgram{
    "sh", "-c", "trap '' TERM; sleep 300 & sleep 300; wait"};

TEST(ChildProcessStop, EndsTheWholeGroupEvenWhenItIgnoresTerm) {
  test::TempDir dir;
  ProcessReaper reaper;
  auto child = ChildProcess::Start(kStubbornProgram, dir.Path(), dir.Path() / "out.txt", reaper);
  ASSERT_TRUE(child.has_value());
  std::this_thread::sleep_for(200ms);
  const pid_t group = child->Pid();
  ASSERT_FALSE(ProcessGroupEnded(group));
  child->Stop(300ms);
  EXPECT_TRUE(WaitUntilGroupEnded(group, 2s));
}

// A watched process may end between the open of its /proc file and the
// read, which then fails with ESRCH: that is an ended process, no error.
TEST(ReadProcFile, TheFileOfAProcessThatEndedSinceItsOpenReadsAsNothing) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::pause();
    ::_exit(0);
  }
  const std::string stat = "/proc/" + std::to_string(child) + "/stat";
  EXPECT_TRUE(ReadProcFile(::open(stat.c_str(), O_RDONLY)).starts_with(std::to_string(child) + " ("));
  const int opened = ::open(stat.c_str(), O_RDONLY);
  ASSERT_GE(opened, 0);
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(ReadProcFile(opened), "");
  EXPECT_EQ(ReadProcFile(-1), "");
  EXPECT_TRUE(ProcessGroupEnded(child));
}

// The test process may die at any point (a crash, a time-out kill): the
// watchdog still ends what it started.
TEST(ProcessReaper, KillsTheRegisteredGroupsWhenItsOwnerDiesWithoutCleanUp) {
  test::TempDir dir;
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  pid_t owner = ::fork();
  ASSERT_GE(owner, 0);
  if (owner == 0) {
    ::close(report[0]);
    ProcessReaper reaper;
    auto child = ChildProcess::Start(kStubbornProgram, dir.Path(), dir.Path() / "out.txt", reaper);
    pid_t group = child ? child->Pid() : 0;
    ::write(report[1], &group, sizeof group);
    ::_exit(0);  // no destructor runs
  }
  ::close(report[1]);
  pid_t group = 0;
  ASSERT_EQ(::read(report[0], &group, sizeof group), static_cast<ssize_t>(sizeof group));
  ::close(report[0]);
  int status = 0;
  ::waitpid(owner, &status, 0);
  ASSERT_GT(group, 0);
  EXPECT_TRUE(WaitUntilGroupEnded(group, 5s));
  ::kill(-group, SIGKILL);  // should the watchdog have failed
}

}  // namespace
}  // namespace morvak::interop
