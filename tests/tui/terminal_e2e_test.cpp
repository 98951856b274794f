// End to end: the toolkit on a real terminal. The demo program runs from a
// shell in tmux (80x25 unless told): frame glyphs and colors, mouse clicks,
// the terminal after Ctrl-C and SIGTERM, a resize, a terminal without colors
// and mouse, terminals smaller than 80x24; and the demo without a terminal.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "testing/temp_dir.h"
#include "testing/tmux_session.h"

namespace {

using morvak::test::ReadFile;
using morvak::test::ShellQuote;
using morvak::test::TempDir;
using morvak::test::TmuxInstalled;
using morvak::test::TmuxSession;
using morvak::test::WaitUntil;

// An interactive bash in the scratch folder, the demo's path in $DEMO, so
// that no typed command holds a path; its prompt has no trailing blank,
// which a captured screen would lose.
std::string Shell() {
  return "env PS1='sh$' DEMO=" + ShellQuote(TUI_TERMINAL_DEMO_PATH) + " bash --norc --noprofile -i";
}
constexpr const char* kPrompt = "sh$";
constexpr const char* kWindowText = "Klick oder Taste";

// Polls (bounded) until a row of the pane begins with `text`.
bool WaitForRowStart(const TmuxSession& tmux, std::string_view text) {
  return WaitUntil([&] {
    for (const std::string& row : tmux.Rows()) {
      if (row.starts_with(text)) return true;
    }
    return false;
  });
}

// Row `row` (1-based) of the pane with the escapes of its attributes.
std::string StyledRow(const TmuxSession& tmux, int row) {
  std::vector<std::string> rows;
  std::string text = tmux.ScreenWithAttributes();
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    rows.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return row >= 1 && row <= static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row - 1)] : "";
}

// A text with its escape bytes shown as ^[, for failure messages.
std::string Visible(std::string text) {
  for (std::size_t at = 0; (at = text.find('\x1b', at)) != std::string::npos;) text.replace(at, 1, "^[");
  return text;
}

std::string Repeat(std::string_view glyph, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += glyph;
  return text;
}

// The pane's shell runs the demo with the terminal settings saved before and
// after, then prints the exit code and END-<tag>.
class DemoShell {
 public:
  explicit DemoShell(const TempDir& dir, int columns = 80, int rows = 25)
      : dir_(dir), tmux_(dir.Path(), Shell(), columns, rows) {}

  TmuxSession& Tmux() { return tmux_; }
  bool Started() { return tmux_.Started() && tmux_.WaitFor(kPrompt); }

  void RunDemo(const std::string& tag) {
    tmux_.Literal("stty -g > " + tag + ".before; \"$DEMO\"; echo \"EXIT $?\"; stty -g > " + tag +
                  ".after; echo END-" + tag);
    tmux_.Keys({"Enter"});
  }

  // After the run: the shell is back, the terminal settings are those from
  // before the run, and no alternate screen, mouse mode or hidden cursor is
  // left.
  void ExpectTerminalIsNormal(const std::string& tag) {
    ASSERT_TRUE(WaitForRowStart(tmux_, "END-" + tag)) << tag << ": the shell did not come back\n" << tmux_.Screen();
    const std::string before = ReadFile(dir_.Path() / (tag + ".before"));
    EXPECT_FALSE(before.empty()) << tag;
    EXPECT_EQ(ReadFile(dir_.Path() / (tag + ".after")), before) << tag << ": terminal settings not restored";
    EXPECT_EQ(tmux_.Format("#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{cursor_flag}"), "0 0 0 1")
        << tag << ": alternate screen, mouse or cursor left on";
  }

  void Clear() {
    tmux_.Literal("clear");
    tmux_.Keys({"Enter"});
  }

 private:
  const TempDir& dir_;
  TmuxSession tmux_;
};

// The process id of the first child of process `pid`; 0 when it has none.
int ChildOf(int pid) {
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  int child = 0;
  return children >> child ? child : 0;
}

TEST(TerminalEndToEnd, FrameGlyphsColorsAndClicksThenCtrlCGivesTheTerminalBack) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const TempDir dir;
  DemoShell shell(dir);
  ASSERT_TRUE(shell.Started()) << shell.Tmux().Screen();
  TmuxSession& tmux = shell.Tmux();
  shell.RunDemo("ctrl-c");
  ASSERT_TRUE(tmux.WaitFor(kWindowText)) << "demo did not show its window\n" << tmux.Screen();

  const std::string screen = tmux.Screen();
  EXPECT_NE(screen.find("╒═[■]═════════════ Demo ═════════════════╕"), std::string::npos) << "top frame line";
  EXPECT_NE(screen.find("│ Klick oder Taste; Esc Ende             │"), std::string::npos) << "inner text and sides";
  EXPECT_NE(screen.find("╘════════════════════════════════════════╛"), std::string::npos) << "bottom frame line";
  // 7Fh white on light grey for the frame, 71h blue on grey for the square,
  // 1Eh yellow on blue for the title, 08h dark grey on black for the shadow.
  const std::string colors = StyledRow(tmux, 7);
  EXPECT_NE(colors.find("\x1b[97m\x1b[47m╒═[\x1b[34m■\x1b[97m]"), std::string::npos)
      << "frame and close box colors: " << Visible(colors);
  EXPECT_NE(colors.find("\x1b[93m\x1b[44m Demo "), std::string::npos) << "title colors: " << Visible(colors);
  const std::string shadow = StyledRow(tmux, 8);
  EXPECT_NE(shadow.find("│\x1b[90m\x1b[40m░░"), std::string::npos) << "shadow colors: " << Visible(shadow);

  tmux.Bytes("\x1b[<0;30;12M\x1b[<0;30;12m");
  EXPECT_TRUE(tmux.WaitFor("clicked 30,12 hit 1")) << "SGR click not at its cell\n" << tmux.Screen();
  tmux.Bytes("\x1b[M !&\x1b[M#!&");  // X10 press and release at column 1, row 6
  EXPECT_TRUE(tmux.WaitFor("clicked 1,6 hit 0")) << "X10 click not at its cell\n" << tmux.Screen();
  tmux.Bytes("\x1b[<0;23;7M\x1b[<0;23;7m");  // the close box's square
  EXPECT_TRUE(tmux.WaitFor("clicked 23,7 hit 10")) << "click on the close box\n" << tmux.Screen();
  tmux.Bytes("\x1b[1;2D");
  EXPECT_TRUE(tmux.WaitFor("command 10 key 4B00")) << "Shift-Left\n" << tmux.Screen();

  tmux.Keys({"C-c"});
  shell.ExpectTerminalIsNormal("ctrl-c");
  EXPECT_TRUE(WaitForRowStart(tmux, "EXIT 0")) << "Ctrl-C did not end the demo normally\n" << tmux.Screen();
  EXPECT_TRUE(WaitForRowStart(tmux, "tui demo: console text für später"))
      << "console text not readable after the run\n" << tmux.Screen();
}

TEST(TerminalEndToEnd, SigtermWhileTheWindowIsShownGivesTheTerminalBack) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const TempDir dir;
  DemoShell shell(dir);
  ASSERT_TRUE(shell.Started()) << shell.Tmux().Screen();
  TmuxSession& tmux = shell.Tmux();
  shell.RunDemo("sigterm");
  ASSERT_TRUE(tmux.WaitFor(kWindowText)) << "demo did not start\n" << tmux.Screen();
  const int demo = ChildOf(tmux.ProgramPid());
  ASSERT_GT(demo, 0) << "demo process not found";
  ASSERT_EQ(::kill(demo, SIGTERM), 0);
  shell.ExpectTerminalIsNormal("sigterm");
  EXPECT_TRUE(WaitForRowStart(tmux, "EXIT 143")) << "SIGTERM did not end the demo by the signal\n"
                                                 << tmux.Screen();
}

TEST(TerminalEndToEnd, AResizeRedrawsTheWholeScreen) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const TempDir dir;
  DemoShell shell(dir);
  ASSERT_TRUE(shell.Started()) << shell.Tmux().Screen();
  TmuxSession& tmux = shell.Tmux();
  shell.RunDemo("resize");
  ASSERT_TRUE(tmux.WaitFor(kWindowText)) << "demo did not start for the resize\n" << tmux.Screen();
  tmux.Resize(60, 20);  // cuts off the right and bottom of the screen
  EXPECT_TRUE(tmux.WaitFor("Terminal zu klein: 60x20 Zeichen")) << tmux.Screen();
  tmux.Resize(80, 25);
  EXPECT_TRUE(tmux.WaitFor("╒═[■]═════════════ Demo")) << "frame not redrawn after a resize\n" << tmux.Screen();
  EXPECT_EQ(tmux.Rows()[24], Repeat("░", 80)) << "last row not redrawn after a resize";
  tmux.Keys({"Escape"});
  shell.ExpectTerminalIsNormal("resize");
}

// The frame's 70h as reverse video, no mouse reporting.
TEST(TerminalEndToEnd, ATerminalWithoutColorsAndMouseGetsMonochromeAttributes) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const TempDir dir;
  DemoShell shell(dir);
  ASSERT_TRUE(shell.Started()) << shell.Tmux().Screen();
  TmuxSession& tmux = shell.Tmux();
  tmux.Literal("TERM=vt100 \"$DEMO\"; echo END-mono");
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor(kWindowText)) << "demo did not start on vt100\n" << tmux.Screen();
  const std::string mono = StyledRow(tmux, 7);
  EXPECT_NE(mono.find("\x1b[7m╒═["), std::string::npos) << "monochrome frame not in reverse video: " << Visible(mono);
  EXPECT_EQ(tmux.Format("#{mouse_any_flag}"), "0") << "mouse reporting on a terminal without mouse";
  tmux.Keys({"Escape"});
  EXPECT_TRUE(WaitForRowStart(tmux, "END-mono")) << "demo on vt100 did not end\n" << tmux.Screen();
}

TEST(TerminalEndToEnd, EightyByTwentyFourIsLargeEnough) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const TempDir dir;
  DemoShell shell(dir, 80, 24);
  ASSERT_TRUE(shell.Started()) << shell.Tmux().Screen();
  TmuxSession& tmux = shell.Tmux();
  shell.RunDemo("fits80x24");
  ASSERT_TRUE(tmux.WaitFor(kWindowText)) << "80x24: no window\n" << tmux.Screen();
  tmux.Keys({"Escape"});
  shell.ExpectTerminalIsNormal("fits80x24");
  EXPECT_TRUE(WaitForRowStart(tmux, "EXIT 0")) << "80x24: wrong exit code\n" << tmux.Screen();
}

struct Size {
  int Columns;
  int Rows;
  friend void PrintTo(const Size& size, std::ostream* out) { *out << size.Columns << 'x' << size.Rows; }
};

// A smaller terminal gets a notice with both sizes instead of the screen;
// keys typed meanwhile are dropped, and once the terminal is large enough
// the window is shown.
class DemoOnATooSmallTerminal : public ::testing::TestWithParam<Size> {};

TEST_P(DemoOnATooSmallTerminal, ShowsTheNoticeDropsTheKeysTypedAtItAndTheWindowOnceLargeEnough) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const auto [columns, rows] = GetParam();
  const std::string tag = "small" + std::to_string(columns) + "x" + std::to_string(rows);
  const TempDir dir;
  DemoShell shell(dir, columns, rows);
  ASSERT_TRUE(shell.Started()) << shell.Tmux().Screen();
  TmuxSession& tmux = shell.Tmux();
  shell.RunDemo(tag);
  ASSERT_TRUE(tmux.WaitFor("Terminal zu klein: " + std::to_string(columns) + "x" + std::to_string(rows) +
                           " Zeichen"))
      << tag << ": no notice\n" << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("Bitte auf mindestens 80x24 vergrößern")) << tag << ": no size needed\n"
                                                                        << tmux.Screen();
  tmux.Literal("xyz");
  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitFor(kWindowText)) << tag << ": no window once large enough\n" << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("command"), std::string::npos)
      << tag << ": keys typed at the notice reached the window\n" << tmux.Screen();
  tmux.Keys({"Escape"});
  shell.ExpectTerminalIsNormal(tag);
  EXPECT_TRUE(WaitForRowStart(tmux, "EXIT 0")) << tag << ": wrong exit code\n" << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("yz"), std::string::npos)
      << tag << ": keys typed at the notice reached the shell\n" << tmux.Screen();
}

INSTANTIATE_TEST_SUITE_P(Sizes, DemoOnATooSmallTerminal, ::testing::Values(Size{79, 25}, Size{60, 20}),
                         [](const auto& info) {
                           return std::to_string(info.param.Columns) + "x" + std::to_string(info.param.Rows);
                         });

// No terminal at all: console text on standard output, no window, and end
// of input counts as the key.
TEST(TerminalEndToEnd, WithoutATerminalConsoleTextGoesToStandardOutput) {
  const std::string command = "timeout 10 " + ShellQuote(TUI_TERMINAL_DEMO_PATH) + " </dev/null 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
  const int status = ::pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2) << "without a terminal: exit code";
  EXPECT_NE(("\n" + output).find("\ntui demo: console text für später\n"), std::string::npos)
      << "without a terminal: console text missing\n" << output;
  EXPECT_NE(("\n" + output).find("\nwindow error 8100\n"), std::string::npos)
      << "without a terminal: no error 8100\n" << output;
}

}  // namespace
