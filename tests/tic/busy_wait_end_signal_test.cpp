// A hatch in a child process waits for a node that another program keeps
// busy, with the real pause, and a signal comes from outside during the
// wait: the run ends by that signal at once, and leaves nothing of its own.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/clock.h"
#include "support/file_system_posix.h"
#include "testing/file_bytes.h"
#include "testing/temp_dir.h"
#include "tic/tic_writer.h"

namespace morvak::tic {
namespace {

using Names = std::vector<std::string>;
using std::chrono::milliseconds;

// Long enough that a pause not cut short fails the test, however slow the
// machine: the hatch would end by the busy node's message, not the signal.
constexpr milliseconds kLongPause = std::chrono::minutes(10);

const std::string kBusyName = "00f00064.bsy";

// An outbound whose node 2:240/100 the test process keeps busy, and a file
// to send.
class BusyOutbound {
 public:
  BusyOutbound() {
    std::filesystem::create_directory(Outbound());
    test::WriteFile(dir_.Join("hatch.zip"), "123456789");
    test::WriteFile(BusyPath(), BusyText());
  }

  std::string Outbound() const { return dir_.Join("out"); }
  std::string BusyPath() const { return Outbound() + "/" + kBusyName; }
  std::string BusyText() const { return std::to_string(::getpid()) + "\n"; }

  HatchForm Form() const {
    HatchForm form;
    form.FileName = dir_.Join("hatch.zip");
    form.Description = "Ein Testfile";
    form.RecipientName = "Boss Name";
    form.RecipientAddress = "2:240/100";
    form.FileArea = "MYFILES";
    form.SenderName = "Point Name";
    form.SenderAddress = "2:240/5";
    form.TicPassword = "GEHEIM";
    form.OutboundDir = Outbound();
    return form;
  }

 private:
  test::TempDir dir_;
};

// How the child ended: the signal, or the exit code (0: TIC written).
struct ChildEnd {
  int Signal = 0;
  int ExitCode = -1;
};

// Hatches in a child whose end signals are at their default action but
// `ignored`, pausing `pause` at a time while the node is busy; it writes a
// byte to the parent before each pause, which hands each one's number to
// `onWaiting`.
ChildEnd HatchInChild(const BusyOutbound& outbound, milliseconds pause, int ignored,
                      const std::function<void(pid_t child, int waiting)>& onWaiting) {
  int notices[2];
  EXPECT_EQ(::pipe(notices), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(notices[0]);
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) ::signal(signal, signal == ignored ? SIG_IGN : SIG_DFL);
    support::PosixFileSystem files;
    support::FixedClock clock({1996, 3, 17, 14, 25, 36, 42});
    BusyWait wait{kLongPause, pause, {}, [&](const std::string&, milliseconds) {
                    if (::write(notices[1], "w", 1) != 1) ::_exit(3);
                  }};
    const std::int16_t result = WriteTic(outbound.Form(), {}, clock, files, [](std::string_view) {}, wait);
    ::_exit(result == kTicWritten ? 0 : 1);
  }
  ::close(notices[1]);
  char c = 0;
  for (int waiting = 1; ::read(notices[0], &c, 1) == 1; ++waiting) onWaiting(child, waiting);
  ::close(notices[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ChildEnd end;
  if (WIFSIGNALED(status)) end.Signal = WTERMSIG(status);
  if (WIFEXITED(status)) end.ExitCode = WEXITSTATUS(status);
  return end;
}

TEST(EndSignalDuringTheBusyWait, EndsTheRunAtOnceWithTheTicFileRemoved) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    const BusyOutbound outbound;
    const ChildEnd end = HatchInChild(outbound, kLongPause, 0, [signal](pid_t child, int waiting) {
      if (waiting == 1) ::kill(child, signal);
    });
    EXPECT_EQ(end.Signal, signal);
    // No TIC file, no temporary, no busy file of ours; the holder's as it was.
    EXPECT_EQ(test::NamesIn(outbound.Outbound()), Names{kBusyName});
    EXPECT_EQ(test::ReadFile(outbound.BusyPath()), outbound.BusyText());
  }
}

// Under nohup, SIGHUP is no end: the wait goes on, and once the holder lets
// go the hatch is made.
TEST(EndSignalDuringTheBusyWait, AnIgnoredSignalLetsTheWaitGoOn) {
  const BusyOutbound outbound;
  const ChildEnd end = HatchInChild(outbound, milliseconds(20), SIGHUP, [&](pid_t child, int waiting) {
    if (waiting == 1) ::kill(child, SIGHUP);
    // A pause began after the signal was sent: the wait went on.
    if (waiting == 2) std::filesystem::remove(outbound.BusyPath());
  });
  EXPECT_EQ(end.ExitCode, 0);
  EXPECT_EQ(test::NamesIn(outbound.Outbound()), (Names{"00F00064.CLO", "MO71CC95.TIC"}));
}

}  // namespace
}  // namespace morvak::tic
