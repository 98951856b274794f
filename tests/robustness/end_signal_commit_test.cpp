// A run ended from outside (SIGTERM, SIGHUP, SIGINT) at every step of the
// commit: the signal comes right before one file-system call after Enter,
// each call in turn. The short steps that write (the netmail's rewrite,
// the TIC file with its flow line and the busy file held for it) are
// finished before the signal takes effect; during the CRC pass it ends the
// run at once, and a wait for a busy node ends at once with the TIC file
// removed. Afterwards there is never an empty or partial TIC file, one that
// no flow file names, a temporary file or our busy file; the netmail is
// untouched or wholly rewritten; and the next run hatches.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/scripted_backend.h"
#include "driver/hatch_run.h"
#include "robustness/hatch_scene.h"
#include "testing/child_process.h"
#include "testing/file_bytes.h"
#include "testing/planned_file_system.h"
#include "testing/temp_dir.h"
#include "support/clock.h"
#include "support/file_system_posix.h"
#include "support/interval_timer.h"
#include "tui/screen/key_codes.h"
#include "tui/views/toolkit.h"

namespace morvak::robustness {
namespace {

constexpr std::string_view kOurTic = "MO71CC95.TIC";

// MORVAK.CFG, three netmails of which the second names the file to hatch,
// the exported text naming it, and an outbound.
class CommitFolders {
 public:
  CommitFolders() {
    std::filesystem::create_directory(Netmail());
    std::filesystem::create_directory(Outbound());
    test::WriteFile(FileToHatch(), "Nodediff der Woche 12\r\n");
    for (int number = 1; number <= 3; ++number) {
      test::WriteFile(MessagePath(number), StoredNetmail(number, number, number == 2 ? FileToHatch() : "Netmail"));
    }
    test::WriteFile(ConfigPath(), "NETMAIL " + Netmail() + "\r\nOUTBOUND " + Outbound() +
                                 "\r\n[BOSS]\r\nNAME Hans Muster\r\nADRESSE 2:240/100\r\n"
                                 "PASSWORT GEHEIM\r\nFILEAREA NODEDIFF\r\n");
    test::WriteFile(Exported(), "Von: Absender 2\r\n\x01MSGID: 2:240/5 2\r\nText\r\n");
  }

  std::string Root() const { return root_.Path().string(); }
  std::string Netmail() const { return root_.Join("netmail"); }
  std::string Outbound() const { return root_.Join("out"); }
  std::string MessagePath(int number) const { return Netmail() + "/" + std::to_string(number) + ".msg"; }
  std::string FileToHatch() const { return root_.Join("NODEDIFF.A12"); }
  std::string ConfigPath() const { return root_.Join("MORVAK.CFG"); }
  std::string Exported() const { return root_.Join("exported.txt"); }
  std::string InOutbound(std::string_view name) const { return Outbound() + "/" + std::string(name); }

 private:
  test::TempDir root_{"morvak-robust", test::TempDir::Access::OthersMayEnter};
};

// How a run in a child ended, and the call the signal came before.
struct ChildEnd {
  int Signal = 0;     // the signal that ended it; 0 when it exited
  int ExitCode = -1;  // when it exited
  std::string Call;   // "<call> <path>", when the signal was raised
};

// The time the runs' clock shows unless a test gives another.
constexpr support::LocalDateTime kRunTime{2024, 3, 17, 14, 25, 36, 42};

// Runs the program on `folders` in a child, confirming the entry screen
// with Enter, its clock showing `now`; with `nth` above 0, `signal` comes
// right before the nth file-system call after the Enter. A busy node is
// waited for in ten tries.
ChildEnd RunInChild(const CommitFolders& folders, int signal, std::uint64_t nth,
                    const support::LocalDateTime& now = kRunTime) {
  int notice[2];
  EXPECT_EQ(::pipe(notice), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(notice[0]);
    for (int end : {SIGTERM, SIGHUP, SIGINT}) ::signal(end, SIG_DFL);
    support::PosixFileSystem posix;
    test::PlannedFileSystem files(posix);
    test::ScriptedBackend backend;
    backend.Do([&] {
      if (nth == 0) return;
      files.BeforeAnyCall(nth, [&](test::FileOperation call, std::string_view path) {
        const std::string text = std::string(test::OperationName(call)) + " " + std::string(path);
        if (::write(notice[1], text.data(), text.size()) < 0) ::_exit(3);
        ::raise(signal);
      });
    });
    backend.Key(tui::kKeyEnter);
    support::FixedClock clock(now);
    support::ManualTimer timer;
    int code = 2;
    {
      tui::Toolkit toolkit(backend, timer);
      toolkit.SetDelay([](unsigned) {});
      tic::BusyWait wait{std::chrono::milliseconds(1000), std::chrono::milliseconds(100),
                         [](std::chrono::milliseconds) {}, {}};
      driver::HatchRun run(toolkit, clock, files, {folders.ConfigPath(), folders.Exported()}, wait);
      code = run.Run();
    }
    ::_exit(code);
  }
  ::close(notice[1]);
  ChildEnd end;
  char block[512];
  for (ssize_t got; (got = ::read(notice[0], block, sizeof block)) > 0;) end.Call.append(block, got);
  ::close(notice[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) end.Signal = WTERMSIG(status);
  if (WIFEXITED(status)) end.ExitCode = WEXITSTATUS(status);
  return end;
}

// How far a commit came, in the order of its steps.
enum class Stage { Untouched, NetmailRewritten, TicPlaced, Entered };

const char* StageName(Stage stage) {
  switch (stage) {
    case Stage::Untouched: return "untouched";
    case Stage::NetmailRewritten: return "netmail rewritten";
    case Stage::TicPlaced: return "TIC file placed";
    case Stage::Entered: return "entered in the flow file";
  }
  return "?";
}

// `bytes` with every `from` replaced by `to`.
std::string Replaced(std::string bytes, const std::string& from, const std::string& to) {
  for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size())) {
    bytes.replace(at, from.size(), to);
  }
  return bytes;
}

// What a whole commit leaves: the netmail before and after, the TIC file
// and the flow file, as an undisturbed run in other folders made them; the
// folders' names are of one length, so that only the root differs.
class WholeCommit {
 public:
  WholeCommit() {
    const CommitFolders folders;
    root_ = folders.Root();
    netmailBefore_ = test::ReadFile(folders.MessagePath(2));
    const ChildEnd end = RunInChild(folders, 0, 0);
    EXPECT_EQ(end.ExitCode, 0);
    netmailAfter_ = test::ReadFile(folders.MessagePath(2));
    const FolderFiles outbound = FilesIn(folders.Outbound());
    EXPECT_EQ(outbound.size(), 2u);
    tic_ = outbound.count(std::string(kOurTic)) ? outbound.at(std::string(kOurTic)) : "";
    flow_ = outbound.count(std::string(kFlowName)) ? outbound.at(std::string(kFlowName)) : "";
    EXPECT_NE(netmailAfter_, netmailBefore_);
    EXPECT_EQ(flow_, "^" + folders.InOutbound(kOurTic) + "\r\n");
  }

  std::string NetmailBefore(const CommitFolders& in) const { return Replaced(netmailBefore_, root_, in.Root()); }
  std::string NetmailAfter(const CommitFolders& in) const { return Replaced(netmailAfter_, root_, in.Root()); }
  std::string Tic(const CommitFolders& in) const { return Replaced(tic_, root_, in.Root()); }
  std::string Flow(const CommitFolders& in) const { return Replaced(flow_, root_, in.Root()); }

 private:
  std::string root_;
  std::string netmailBefore_;
  std::string netmailAfter_;
  std::string tic_;
  std::string flow_;
};

// The stage the folders show; a failure for anything no stage allows.
// `foreign` names a file of another program in the outbound, kept as it is.
Stage StageOf(const CommitFolders& folders, const WholeCommit& whole, std::string_view foreign = {}) {
  const std::string netmail = test::ReadFile(folders.MessagePath(2));
  EXPECT_TRUE(netmail == whole.NetmailBefore(folders) || netmail == whole.NetmailAfter(folders))
      << "the netmail is half rewritten";
  FolderFiles outbound = FilesIn(folders.Outbound());
  if (!foreign.empty()) {
    EXPECT_EQ(outbound.erase(std::string(foreign)), 1u) << "the other program's file is gone";
  }
  for (const auto& [name, bytes] : outbound) {
    EXPECT_TRUE(name == kOurTic || name == kFlowName) << "left in the outbound: " << name;
  }
  const bool tic = outbound.count(std::string(kOurTic)) != 0;
  const bool flow = outbound.count(std::string(kFlowName)) != 0;
  if (tic) {
    EXPECT_EQ(outbound.at(std::string(kOurTic)), whole.Tic(folders)) << "an incomplete TIC file";
  }
  if (flow) {
    EXPECT_EQ(outbound.at(std::string(kFlowName)), whole.Flow(folders));
  }
  EXPECT_TRUE(tic || !flow);
  if (flow) return Stage::Entered;
  if (tic) return Stage::TicPlaced;
  EXPECT_TRUE(outbound.empty());
  return netmail == whole.NetmailAfter(folders) ? Stage::NetmailRewritten : Stage::Untouched;
}

// After a run ended from outside, the next one hatches: the netmail
// rewritten, a new complete TIC file entered last in the flow file,
// nothing else left.
void ExpectTheNextRunHatches(const CommitFolders& folders, const WholeCommit& whole, Stage before) {
  const ChildEnd next = RunInChild(folders, 0, 0);
  EXPECT_EQ(next.ExitCode, 0);
  EXPECT_EQ(test::ReadFile(folders.MessagePath(2)), whole.NetmailAfter(folders));
  const FolderFiles outbound = FilesIn(folders.Outbound());
  const std::string ours = before >= Stage::TicPlaced ? "MO71CC96.TIC" : std::string(kOurTic);
  const std::string flow = before == Stage::Entered ? whole.Flow(folders) : "";
  FolderFiles expected{{std::string(kFlowName), flow + "^" + folders.InOutbound(ours) + "\r\n"},
                       {ours, whole.Tic(folders)}};
  if (before >= Stage::TicPlaced) {
    expected.emplace(std::string(kOurTic), whole.Tic(folders));
  }
  EXPECT_EQ(outbound, expected);
}

bool Names(const ChildEnd& end, std::string_view path) {
  return end.Call.size() > path.size() && end.Call.ends_with(std::string(" ") + std::string(path));
}

TEST(EndSignalDuringTheCommit, EveryStepEndsWholeAndTheNextRunHatches) {
  const WholeCommit whole;
  const int signals[] = {SIGTERM, SIGHUP, SIGINT};
  Stage reached = Stage::Untouched;
  std::vector<Stage> seen;
  bool netmailWriting = false;
  std::uint64_t nth = 1;
  for (;; ++nth) {
    ASSERT_LT(nth, 500u) << "the commit never ended";
    const int signal = signals[nth % 3];
    CommitFolders folders;
    const ChildEnd end = RunInChild(folders, signal, nth);
    if (end.Call.empty()) {
      // The commit made fewer calls: it ran to its end untouched.
      EXPECT_EQ(end.ExitCode, 0);
      break;
    }
    SCOPED_TRACE("signal " + std::to_string(signal) + " before call " + std::to_string(nth) + ": " + end.Call);
    EXPECT_EQ(end.Signal, signal) << "the run did not end by the signal";
    const Stage stage = StageOf(folders, whole);
    SCOPED_TRACE(StageName(stage));
    EXPECT_GE(stage, reached) << "an earlier signal left more done";
    reached = std::max(reached, stage);
    if (seen.empty() || seen.back() != stage) seen.push_back(stage);
    // The CRC pass ends at once; a short step ends first.
    if (end.Call.starts_with("ReadAt ") && Names(end, folders.FileToHatch())) {
      EXPECT_EQ(stage, Stage::NetmailRewritten);
    }
    // The commit reads the netmail again before it writes; from its first
    // write on, a signal waits for the rewrite to end.
    netmailWriting = netmailWriting || (end.Call.starts_with("WriteAt ") && Names(end, folders.MessagePath(2)));
    if (netmailWriting && Names(end, folders.MessagePath(2))) {
      EXPECT_GE(stage, Stage::NetmailRewritten);
    }
    if (end.Call.find("/.morvak-tic-") != std::string::npos) {
      EXPECT_EQ(stage, Stage::Entered);
    }
    if (Names(end, folders.InOutbound(kFlowName)) || end.Call.find("/.morvak-bsy-") != std::string::npos ||
        Names(end, folders.InOutbound(kOurBusyName))) {
      EXPECT_EQ(stage, Stage::Entered);
    }
    ExpectTheNextRunHatches(folders, whole, stage);
  }
  EXPECT_EQ(seen, (std::vector<Stage>{Stage::Untouched, Stage::NetmailRewritten, Stage::Entered}));
}

// Another program keeps the node busy all through the wait: a signal at
// any try of the wait ends the run right after that try, with the TIC file
// it placed removed, no busy file of ours, and the other program's busy
// file as it was.
TEST(EndSignalDuringTheCommit, TheWaitForABusyNodeEndsAtOnce) {
  const WholeCommit whole;
  test::OtherProcess holder;
  const std::string foreign = std::to_string(holder.Id()) + "\n";
  const int signals[] = {SIGTERM, SIGHUP, SIGINT};
  int during = 0;
  std::uint64_t nth = 1;
  for (;; ++nth) {
    ASSERT_LT(nth, 500u) << "the commit never ended";
    const int signal = signals[nth % 3];
    CommitFolders folders;
    test::WriteFile(folders.InOutbound(kOurBusyName), foreign);
    const ChildEnd end = RunInChild(folders, signal, nth);
    if (end.Call.empty()) {
      EXPECT_EQ(end.ExitCode, 0);  // the wait ran out; the operator quit
      break;
    }
    SCOPED_TRACE("signal " + std::to_string(signal) + " before call " + std::to_string(nth) + ": " + end.Call);
    EXPECT_EQ(end.Signal, signal);
    const Stage stage = StageOf(folders, whole, kOurBusyName);
    EXPECT_NE(stage, Stage::Entered);
    EXPECT_NE(stage, Stage::TicPlaced) << "a TIC file that no flow file names";
    EXPECT_EQ(test::ReadFile(folders.InOutbound(kOurBusyName)), foreign);
    if (Names(end, folders.InOutbound(kOurBusyName))) {
      ++during;
      EXPECT_EQ(stage, Stage::NetmailRewritten);
    }
  }
  EXPECT_GE(during, 10) << "the signal never came while the node was waited for";
}

// The local time `seconds` from now, as the system clock shows it.
support::LocalDateTime LocalTimeIn(int seconds) {
  const std::time_t then = std::time(nullptr) + seconds;
  std::tm local{};
  localtime_r(&then, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 0};
}

bool IsTemporaryName(const std::string& name) { return name.starts_with(".morvak-"); }

// SIGKILL, which no run can hold back, right before each file-system call
// of the commit in turn, and then a run a few minutes later by its clock:
// no temporary of the dead run is left, and that run hatches whole. What
// the dead run completed stays: a TIC file it placed, a line it entered.
TEST(KillDuringTheCommit, TheNextRunAFewMinutesLaterLeavesNoTemporaryAndHatches) {
  const WholeCommit whole;
  int leftTemporaries = 0;
  std::uint64_t nth = 1;
  for (;; ++nth) {
    ASSERT_LT(nth, 500u) << "the commit never ended";
    CommitFolders folders;
    const ChildEnd end = RunInChild(folders, SIGKILL, nth);
    if (end.Call.empty()) {
      EXPECT_EQ(end.ExitCode, 0);
      break;
    }
    SCOPED_TRACE("SIGKILL before call " + std::to_string(nth) + ": " + end.Call);
    ASSERT_EQ(end.Signal, SIGKILL);
    FolderFiles dead = FilesIn(folders.Outbound());
    leftTemporaries += static_cast<int>(
        std::count_if(dead.begin(), dead.end(), [](const auto& entry) { return IsTemporaryName(entry.first); }));
    const std::string deadFlow = dead.count(std::string(kFlowName)) ? dead.at(std::string(kFlowName)) : "";

    const ChildEnd next = RunInChild(folders, 0, 0, LocalTimeIn(10 * 60));
    EXPECT_EQ(next.ExitCode, 0);
    // Rewritten as by a whole run, but for the time stamps of its own clock
    // in the fixed header.
    constexpr std::size_t kHeaderSize = 190;
    EXPECT_EQ(test::ReadFile(folders.MessagePath(2)).substr(kHeaderSize),
              whole.NetmailAfter(folders).substr(kHeaderSize));
    FolderFiles outbound = FilesIn(folders.Outbound());
    ASSERT_EQ(outbound.count(std::string(kFlowName)), 1u);
    const std::string flow = outbound.at(std::string(kFlowName));
    // The dead run's line, if it got in, and the next run's line after it.
    ASSERT_TRUE(flow.starts_with(deadFlow)) << flow;
    const std::string line = flow.substr(deadFlow.size());
    const std::string prefix = "^" + folders.Outbound() + "/";
    ASSERT_TRUE(line.starts_with(prefix) && line.ends_with(".TIC\r\n")) << flow;
    const std::string ours = line.substr(prefix.size(), line.size() - prefix.size() - 2);
    EXPECT_EQ(outbound[ours], whole.Tic(folders));
    for (const auto& [name, bytes] : outbound) {
      EXPECT_FALSE(IsTemporaryName(name)) << "left in the outbound: " << name;
      EXPECT_FALSE(name.ends_with(".bsy")) << "left in the outbound: " << name;
      if (name != kFlowName) {
        EXPECT_EQ(bytes, whole.Tic(folders)) << name;
      }
    }
  }
  EXPECT_GT(leftTemporaries, 0) << "no kill ever left a temporary";
}

}  // namespace
}  // namespace morvak::robustness
