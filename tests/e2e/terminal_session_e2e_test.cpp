#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/tmux_session.h"
#include "testing/netmail_builder.h"
#include "e2e/hatch_setup.h"

// The program as a citizen of the operator's terminal: job control, the
// shell's screen after the run, terminals it cannot draw on, pasted text,
// key sequences split by a slow link. Each test runs the real program in
// tmux; where the shell matters, under an interactive bash with job control.

namespace morvak::e2e {
namespace {

namespace fs = std::filesystem;
using test::TmuxSession;
using namespace std::chrono_literals;

constexpr const char* kFrame = "┌ MORVAK v1.0 ";
// An interactive bash with job control; its prompt has no trailing blank,
// which a captured screen would lose.
constexpr const char* kShell = "env PS1='sh$' bash --norc --noprofile -i";
constexpr const char* kPrompt = "sh$";
// Long enough to catch a hang, never a measure of speed.
constexpr auto kWatchdog = 30s;

// A folder whose exported netmail is the hatch netmail 2 of 3.
void PrepareHatch(HatchSetup& setup) {
  setup.WriteNetmails(3, 2);
  setup.WriteExported("1a2b3c02");
}

// The tmux modes that a program may leave on: alternate screen, mouse
// reporting in each form, and (while a shell runs in the pane) the
// cursor's visibility.
std::string ScreenModes(const TmuxSession& tmux) {
  return tmux.Format("#{alternate_on} #{mouse_any_flag} #{mouse_button_flag} #{mouse_standard_flag} "
                     "#{mouse_sgr_flag}");
}
constexpr const char* kNormalScreen = "0 0 0 0 0";
std::string TerminalModes(const TmuxSession& tmux) { return ScreenModes(tmux) + tmux.Format(" #{cursor_flag}"); }
constexpr const char* kShellModes = "0 0 0 0 0 1";

// The banner's line of F9h dots, as the terminal shows it.
std::string BannerLine() {
  std::string dots;
  for (int i = 0; i < 79; ++i) dots += "∙";
  return dots;
}

// The shell is waiting at its prompt once it has run `echo <marker>`.
bool ShellAnswers(TmuxSession& tmux, const std::string& marker) {
  tmux.Literal("echo " + marker);
  tmux.Keys({"Enter"});
  return tmux.WaitFor(std::string(kPrompt) + "echo " + marker + "\n" + marker + "\n");
}

enum class StopBy { SuspendKey, SignalFromOutside };

class StopInTmux : public ::testing::TestWithParam<StopBy> {};

TEST_P(StopInTmux, GivesTheTerminalBackAsFoundAndTakesItAgainAfterFg) {
  if (!test::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  HatchSetup setup;
  PrepareHatch(setup);
  const std::string before = setup.ReadNetmail(2);
  TmuxSession tmux(setup.Dir(), kShell);
  ASSERT_TRUE(tmux.WaitFor(kPrompt)) << tmux.Screen();
  // The job writes its process number and becomes the program.
  tmux.Literal("stty -a > stty.before; sh -c 'echo $$ > morvak.pid; exec ./morvak exported.txt'");
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor(kFrame)) << tmux.Screen();
  EXPECT_EQ(tmux.Format("#{alternate_on} #{mouse_any_flag}"), "1 1");

  if (GetParam() == StopBy::SuspendKey) {
    tmux.Keys({"C-z"});
  } else {
    const int pid = std::stoi(test::ReadFile(setup.Dir() / "morvak.pid"));
    ASSERT_EQ(::kill(pid, SIGTSTP), 0);
  }
  ASSERT_TRUE(tmux.WaitFor("Stopped")) << tmux.Screen();
  EXPECT_EQ(TerminalModes(tmux), kShellModes);
  EXPECT_EQ(tmux.Screen().find("MORVAK v1.0"), std::string::npos) << tmux.Screen();
  tmux.Literal("stty -a > stty.stopped");
  tmux.Keys({"Enter"});
  ASSERT_TRUE(ShellAnswers(tmux, "STOPPED")) << tmux.Screen();
  EXPECT_EQ(test::ReadFile(setup.Dir() / "stty.stopped"), test::ReadFile(setup.Dir() / "stty.before"));

  tmux.Literal("fg");
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor(kFrame)) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("Name der zu verschickenden Datei")) << tmux.Screen();
  EXPECT_EQ(tmux.Format("#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag}"), "1 1 1");
  // Raw mode again: a typed character takes effect without Enter.
  tmux.Literal("Q");
  EXPECT_TRUE(tmux.WaitFor("Q" + setup.FileToSend())) << tmux.Screen();
  tmux.Keys({"Escape"});
  // Typed before the run has ended, keys would be the run's (or dropped).
  ASSERT_TRUE(tmux.WaitFor(BannerLine() + "\n" + kPrompt)) << tmux.Screen();
  ASSERT_TRUE(ShellAnswers(tmux, "AFTER")) << tmux.Screen();
  EXPECT_EQ(TerminalModes(tmux), kShellModes);
  EXPECT_EQ(setup.ReadNetmail(2), before);
  EXPECT_TRUE(setup.OutboundFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Stops, StopInTmux, ::testing::Values(StopBy::SuspendKey, StopBy::SignalFromOutside),
                         [](const auto& info) {
                           return std::string(info.param == StopBy::SuspendKey ? "CtrlZ" : "KillTstp");
                         });

TEST(ShellAfterTheRun, ConsoleTextFollowsTheEarlierOutputDirectly) {
  if (!test::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  HatchSetup setup;
  PrepareHatch(setup);
  TmuxSession tmux(setup.Dir(), kShell);
  ASSERT_TRUE(tmux.WaitFor(kPrompt)) << tmux.Screen();
  tmux.Literal("echo before; ./morvak exported.txt; echo after");
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor(kFrame)) << tmux.Screen();
  tmux.Keys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor("\nafter\n")) << tmux.Screen();
  const std::string dots = BannerLine();
  const auto rows = tmux.Rows();
  EXPECT_EQ(rows[0], std::string(kPrompt) + "echo before; ./morvak exported.txt; echo after");
  EXPECT_EQ(rows[1], "before");
  EXPECT_EQ(rows[2], dots);
  EXPECT_EQ(rows[3], "  MORVAK v1.0    TICer für Terminate/Termail");
  EXPECT_EQ(rows[4], dots);
  EXPECT_EQ(rows[5], "after");
  EXPECT_EQ(rows[6], kPrompt);
  EXPECT_EQ(tmux.Format("#{history_size}"), "0");  // nothing pushed off the top
  EXPECT_EQ(TerminalModes(tmux), kShellModes);
}

// A run on no usable terminal: the console text goes out as lines, the
// entry screen cannot open, and the fatal message's key is whatever input
// there is, or its end.
struct PlainCase {
  const char* Name;
  std::string Command;  // with ./morvak exported.txt
  bool NeedsKey;        // the terminal is there to type on
};

void PrintTo(const PlainCase& c, std::ostream* out) { *out << c.Name; }

class PlainRunInTmux : public ::testing::TestWithParam<PlainCase> {};

TEST_P(PlainRunInTmux, EndsWithTheConsoleMessages) {
  if (!test::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const PlainCase& c = GetParam();
  HatchSetup setup;
  PrepareHatch(setup);
  TmuxSession tmux(setup.Dir(), c.Command);
  ASSERT_TRUE(tmux.WaitFor("Beliebige Taste drücken...", kWatchdog)) << tmux.Screen();
  if (c.NeedsKey) tmux.Literal("x");
  ASSERT_EQ(tmux.WaitExit(kWatchdog), 1) << tmux.Screen();
  const std::string screen = tmux.Screen();
  // (The note of the ended pane may have pushed the first row off the top.)
  EXPECT_NE(screen.find("  MORVAK v1.0    TICer für Terminate/Termail\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\nError initializing entry screen: 8100\n\nBeliebige Taste drücken..."),
            std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("░"), std::string::npos) << screen;
  EXPECT_EQ(ScreenModes(tmux), kNormalScreen);
  EXPECT_TRUE(setup.OutboundFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(
    NoTerminal, PlainRunInTmux,
    ::testing::Values(
        PlainCase{"EndlessPipeToATerminal", "yes | ./morvak exported.txt", false},
        PlainCase{"EndlessPipeToAPipe", "bash -c 'yes | ./morvak exported.txt | cat; exit ${PIPESTATUS[1]}'", false},
        PlainCase{"DevNull", "./morvak exported.txt </dev/null", false},
        PlainCase{"TermDumb", "env TERM=dumb ./morvak exported.txt", true},
        PlainCase{"TermUnset", "env -u TERM ./morvak exported.txt", true},
        PlainCase{"TermUnknown", "env TERM=no-such-terminal ./morvak exported.txt", true},
        PlainCase{"TermWithoutCursorAddressing", "env TERM=glasstty ./morvak exported.txt", true}),
    [](const auto& info) { return std::string(info.param.Name); });

// A hatch netmail without text, so that the description can be edited,
// and its export.
void WriteNetmailWithEmptyText(HatchSetup& setup) {
  test::Netmail mail;
  mail.Serial = "00000042";
  mail.ToName = "Hans";
  mail.Subject = setup.FileToSend();
  mail.Text = "--- Termail\r";
  setup.WriteNetmail(1, mail);
  setup.WriteExported("00000042");
}

TEST(PasteInTmux, LinesGoIntoTheFieldAsBlanksAndNothingReachesTheShell) {
  if (!test::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  HatchSetup setup;
  WriteNetmailWithEmptyText(setup);
  TmuxSession tmux(setup.Dir(), kShell);
  ASSERT_TRUE(tmux.WaitFor(kPrompt)) << tmux.Screen();
  tmux.Literal("./morvak exported.txt; echo \"EXIT $?\"");
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor(kFrame)) << tmux.Screen();

  tmux.Keys({"Tab", "Tab", "C-y"});
  tmux.Paste("Zeile eins\nZeile zwei\nZeile drei\n");
  ASSERT_TRUE(tmux.WaitFor("Zeile eins Zeile zwei Zeile drei")) << tmux.Screen();
  EXPECT_EQ(tmux.TextAt(10, 7, 34), "Zeile eins Zeile zwei Zeile drei  ");
  EXPECT_EQ(tmux.Cursor(), std::make_pair(40, 10));
  EXPECT_NE(tmux.Screen().find(kFrame), std::string::npos);
  EXPECT_EQ(tmux.Screen().find("Fehlermeldung"), std::string::npos);
  EXPECT_TRUE(setup.OutboundFiles().empty());

  // Esc, and right behind it a paste far longer than the terminal's input
  // buffer: what the run did not read must not become shell input.
  std::string longPaste;
  for (int line = 0; line < 400; ++line) longPaste += "echo LEFTOVER " + std::to_string(line) + "\n";
  tmux.Paste(longPaste, {"Escape"});
  ASSERT_TRUE(tmux.WaitFor("EXIT 0")) << tmux.Screen();
  ASSERT_TRUE(ShellAnswers(tmux, "END")) << tmux.Screen();
  const std::string screen = tmux.Screen();
  EXPECT_EQ(screen.find("LEFTOVER"), std::string::npos) << screen;
  EXPECT_NE(screen.find("EXIT 0\n" + std::string(kPrompt) + "echo END\nEND\n"), std::string::npos) << screen;
  EXPECT_TRUE(setup.OutboundFiles().empty());
}

// A paste that overfills the field but comes in one read: the field takes
// its fill, one bell, and the rest of the paste types nothing; the keys
// after it act.
TEST(PasteInTmux, AShortPasteThatOverfillsTheFieldRingsOnce) {
  if (!test::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  HatchSetup setup;
  WriteNetmailWithEmptyText(setup);
  TmuxSession tmux(setup.Dir(), "./morvak exported.txt");
  ASSERT_TRUE(tmux.WaitFor(kFrame)) << tmux.Screen();
  const fs::path output = setup.Dir() / "terminal.out";
  ASSERT_TRUE(tmux.CopyOutputTo(output));

  // The description takes 254 characters; the paste fits into one read.
  tmux.Paste(std::string(300, 'q'), {"Tab", "Tab", "C-y"});
  ASSERT_TRUE(tmux.WaitFor(std::string(66, 'q'))) << tmux.Screen();
  tmux.Keys({"Tab"});  // a key after the paste
  EXPECT_TRUE(test::WaitUntil([&] { return tmux.Cursor().second != 10; })) << tmux.Screen();
  tmux.Keys({"Escape"});
  EXPECT_EQ(tmux.WaitExit(), 0);
  // The bells are all written before the run gives the terminal back.
  std::string written;
  ASSERT_TRUE(test::WaitUntil([&] {
    std::ifstream in(output, std::ios::binary);
    written.assign(std::istreambuf_iterator<char>(in), {});
    return written.find("\x1b[?1049l") != std::string::npos;
  })) << written.size();
  EXPECT_EQ(std::count(written.begin(), written.end(), '\a'), 1);
}

TEST(SlowLinkInTmux, CursorKeySplitWellInsideTheDefaultDelayIsStillTheKey) {
  if (!test::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  HatchSetup setup;
  PrepareHatch(setup);
  TmuxSession tmux(setup.Dir(), "env -u ESCDELAY ./morvak exported.txt");
  ASSERT_TRUE(tmux.WaitFor(kFrame)) << tmux.Screen();
  EXPECT_EQ(tmux.Cursor().second, 6);
  // Down, its Esc and its rest in two writes: read as Esc, it would end the run.
  tmux.BytesApart("\x1b", "[B", 30ms);
  EXPECT_TRUE(test::WaitUntil([&] { return tmux.Cursor().second == 8; })) << tmux.Screen();
  tmux.Keys({"Escape"});
  EXPECT_EQ(tmux.WaitExit(), 0);
}

TEST(MouseInTmux, CursorAppearsOnceThePointerIsReported) {
  if (!test::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  HatchSetup setup;
  PrepareHatch(setup);
  TmuxSession tmux(setup.Dir(), "./morvak exported.txt");
  ASSERT_TRUE(tmux.WaitFor(kFrame)) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("♦"), std::string::npos) << tmux.Screen();
  tmux.Bytes("\x1b[<35;30;23M");  // the pointer moves to column 30, row 23
  ASSERT_TRUE(tmux.WaitFor("♦")) << tmux.Screen();
  EXPECT_EQ(tmux.TextAt(23, 30, 1), "♦");
  EXPECT_EQ(tmux.TextAt(1, 1, 1), "░");
  tmux.Keys({"Escape"});
  EXPECT_EQ(tmux.WaitExit(), 0);
}

}  // namespace
}  // namespace morvak::e2e
