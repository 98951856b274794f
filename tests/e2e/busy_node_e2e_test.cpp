#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "testing/tmux_session.h"
#include "e2e/hatch_setup.h"

// The real program in tmux, hatching to a node whose busy file another
// program holds: the operator sees what the program waits for, how many
// seconds it may still wait, and at the end which node was busy.

namespace morvak::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::TmuxSession;

constexpr std::string_view kWaiting = "Warte noch ";

// The seconds of the waiting box's status line, or -1 when none is shown.
int SecondsShown(const std::string& screen) {
  const std::size_t at = screen.find(kWaiting);
  if (at == std::string::npos) return -1;
  return std::atoi(screen.c_str() + at + kWaiting.size());
}

// Hatch netmail 2 to 2:240/100 while this test process, which runs, holds
// the node's busy file; Enter starts the hatch.
class BusyNodeInTmux : public ::testing::Test {
 protected:
  BusyNodeInTmux() : busy_((setup_.Outbound() / "00F00064.BSY").string()) {
    setup_.WriteNetmails(3, 2);
    setup_.WriteExported("1a2b3c02");
    test::WriteFile(busy_, std::to_string(::getpid()) + "\r\n");
  }

  // Runs the program up to the waiting box; its first screen there.
  std::string StartWaiting(TmuxSession& tmux) {
    EXPECT_TRUE(tmux.WaitFor("┌ MORVAK v1.0 ")) << tmux.Screen();
    tmux.Keys({"Enter"});
    EXPECT_TRUE(tmux.WaitFor(kWaiting, 30s)) << tmux.Screen();
    return tmux.Screen();
  }

  HatchSetup setup_;
  std::string busy_;
};

TEST_F(BusyNodeInTmux, TheWaitCountsDownAndItsEndNamesTheNodeAndItsBusyFile) {
  TmuxSession tmux(setup_.Dir(), setup_.Command("exported.txt"));
  const std::string waiting = StartWaiting(tmux);
  EXPECT_NE(waiting.find("Bitte warten"), std::string::npos) << waiting;
  EXPECT_NE(waiting.find("Node 2:240/100 ist belegt"), std::string::npos) << waiting;
  const int first = SecondsShown(waiting);
  EXPECT_GE(first, 1) << waiting;
  EXPECT_LE(first, 10) << waiting;

  // The seconds only go down until the error box takes the waiting box's place.
  int last = first;
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        const std::string screen = tmux.Screen();
        const int seconds = SecondsShown(screen);
        if (seconds >= 1) {
          EXPECT_LE(seconds, last) << screen;
          last = seconds;
        }
        return screen.find("Fehlermeldung") != std::string::npos;
      },
      60s))
      << tmux.Screen();
  const std::string error = tmux.Screen();
  EXPECT_NE(error.find("Node 2:240/100 ist belegt"), std::string::npos) << error;
  EXPECT_NE(error.find("(" + busy_ + ") !"), std::string::npos) << error;
  EXPECT_EQ(error.find("Bitte warten"), std::string::npos) << error;
  EXPECT_EQ(error.find("nicht erstellen"), std::string::npos) << error;

  // The entry screen comes back on the file name field; Esc ends the run.
  tmux.Keys({"Enter"});
  EXPECT_TRUE(tmux.WaitGone("Fehlermeldung")) << tmux.Screen();
  EXPECT_EQ(tmux.Cursor().second, 6);
  tmux.Keys({"Escape"});
  EXPECT_EQ(tmux.WaitExit(), 0);
  // No TIC file is left, since no flow file names it; the busy file is the holder's.
  std::vector<std::string> names;
  for (const fs::path& path : setup_.OutboundFiles()) names.push_back(path.filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"00F00064.BSY"});
  EXPECT_EQ(test::ReadFile(busy_), std::to_string(::getpid()) + "\r\n");
}

TEST_F(BusyNodeInTmux, WhenTheHolderLetsGoTheHatchGoesOn) {
  TmuxSession tmux(setup_.Dir(), setup_.Command("exported.txt"));
  StartWaiting(tmux);
  fs::remove(busy_);
  EXPECT_EQ(tmux.WaitExit(30s), 0) << tmux.Screen();
  std::vector<std::string> names;
  for (const fs::path& path : setup_.OutboundFiles()) names.push_back(path.filename().string());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "00F00064.CLO");
  EXPECT_EQ(test::ReadFile(setup_.Outbound() / names[0]), "^" + (setup_.Outbound() / names[1]).string() + "\r\n");
}

// SIGTERM, SIGHUP or SIGINT from outside while the hatch waits: the run
// ends at once by that signal, the terminal as it was found, and leaves
// nothing of its own: the TIC file it placed is removed, since no flow file
// names it; the holder's busy file is untouched. Once the holder lets go,
// the next run hatches.
TEST_F(BusyNodeInTmux, ASignalDuringTheWaitEndsTheRunAtOnceAndTheNextRunHatches) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    const std::string command = "stty -a > stty.before; " + setup_.Command("exported.txt") +
                                "; echo $? > program.code; stty -a > stty.after";
    TmuxSession tmux(setup_.Dir(), command);
    StartWaiting(tmux);
    const int pid = tmux.ProgramPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, signal), 0);
    ASSERT_TRUE(tmux.WaitExit().has_value()) << tmux.Screen();
    EXPECT_EQ(test::ReadFile(setup_.Dir() / "program.code"), std::to_string(128 + signal) + "\n");
    EXPECT_EQ(tmux.Format("#{alternate_on} #{mouse_any_flag}"), "0 0");
    EXPECT_EQ(test::ReadFile(setup_.Dir() / "stty.after"), test::ReadFile(setup_.Dir() / "stty.before"));
    std::vector<std::string> names;
    for (const fs::path& path : setup_.OutboundFiles()) names.push_back(path.filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"00F00064.BSY"});
    EXPECT_EQ(test::ReadFile(busy_), std::to_string(::getpid()) + "\r\n");
  }

  fs::remove(busy_);
  TmuxSession next(setup_.Dir(), setup_.Command("exported.txt"));
  ASSERT_TRUE(next.WaitFor("┌ MORVAK v1.0 ")) << next.Screen();
  next.Keys({"Enter"});
  EXPECT_EQ(next.WaitExit(30s), 0) << next.Screen();
  const auto files = setup_.OutboundFiles();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].filename(), "00F00064.CLO");
  const std::string flow = test::ReadFile(files[0]);
  EXPECT_TRUE(flow.starts_with("^" + setup_.Outbound().string() + "/MO") && flow.ends_with(".TIC\r\n")) << flow;
  EXPECT_EQ(std::count(flow.begin(), flow.end(), '\n'), 1);
}

}  // namespace
}  // namespace morvak::e2e
