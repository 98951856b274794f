// The real program in tmux terminals of other sizes than 80x25: the boxes
// centred by the layout formulas, zoom and the status row following the
// screen's size, and a terminal that becomes too small and large again.
// Also the progress box of a long CRC pass and its Esc.

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/tmux_session.h"
#include "e2e/hatch_setup.h"

namespace morvak::e2e {
namespace {

using test::FrameAt;
using test::TmuxSession;
using test::WaitForFrame;
using test::WaitUntil;

struct Size {
  int Columns;
  int Rows;
};

std::string Name(const Size& size) { return std::to_string(size.Columns) + "x" + std::to_string(size.Rows); }

std::string Repeat(const std::string& glyph, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += glyph;
  return text;
}

class ScreenSizeInTmux : public ::testing::TestWithParam<Size> {};

TEST_P(ScreenSizeInTmux, BoxesAreCentredZoomedAndMovedOnTheWholeScreen) {
  const Size size = GetParam();
  const int w = size.Columns;
  const int r = size.Rows;
  HatchSetup setup;
  setup.WriteNetmails(9, 2);
  TmuxSession tmux(setup.Dir(), setup.Command(), w, r);
  ASSERT_TRUE(tmux.WaitFor("(1..9) :")) << tmux.Screen();

  // The number prompt: two text lines of at most 48 characters, so an inner
  // area of 52 columns by 2 + 2 + 4 rows, centred.
  const int px = (w - 52) / 2 + 1;
  const int py = (r - 8) / 2 + 1;
  EXPECT_TRUE(WaitForFrame(tmux, px - 1, py - 1, px + 52, py + 8)) << Name(size) << "\n" << tmux.Screen();
  EXPECT_EQ(tmux.TextAt(py + 2, px + 2, 48), "Bitte die Nummer des MSG-Files eingeben (1..9) :");

  tmux.Literal("2");
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("┌ MORVAK v1.0 ")) << tmux.Screen();
  // The entry screen keeps its place; the background covers the whole screen.
  EXPECT_EQ(tmux.TextAt(3, 4, 15), "┌ MORVAK v1.0 ─");
  EXPECT_EQ(tmux.TextAt(21, 76, 1), "┘");
  EXPECT_EQ(tmux.TextAt(r, 1, w), Repeat("░", w)) << Name(size);
  EXPECT_EQ(tmux.TextAt(2, w - 3, 4), Repeat("░", 4)) << Name(size);

  // An error box: "Kann  nicht finden !" in an inner area of 34 x 5, centred.
  tmux.Keys({"C-y", "Enter"});
  ASSERT_TRUE(tmux.WaitFor("Kann  nicht finden !")) << tmux.Screen();
  const int ex = (w - 34) / 2 + 1;
  const int ey = (r - 5) / 2 + 1;
  EXPECT_TRUE(WaitForFrame(tmux, ex - 1, ey - 1, ex + 34, ey + 5)) << Name(size) << "\n" << tmux.Screen();

  // Zoomed, the frame runs from column 1 to the last and from row 2 to the
  // row before the last.
  tmux.Keys({"F5"});
  EXPECT_TRUE(WaitForFrame(tmux, 1, 2, w, r - 1)) << Name(size) << "\n" << tmux.Screen();
  EXPECT_EQ(tmux.TextAt(1, 2, w - 1), Repeat("░", w - 1));  // the mouse cursor may be on column 1
  tmux.Keys({"F5"});
  EXPECT_TRUE(WaitForFrame(tmux, ex - 1, ey - 1, ex + 34, ey + 5)) << tmux.Screen();

  // Moving by keyboard: the keys are shown on the last row; End and PgDn
  // take the box to the right edge and above the last row.
  tmux.Keys({"C-F5"});
  ASSERT_TRUE(WaitUntil([&] { return tmux.TextAt(r, 1, w).find("Verschieben") != std::string::npos; }))
      << Name(size) << "\n" << tmux.Screen();
  tmux.Keys({"End", "PageDown", "Enter"});
  EXPECT_TRUE(WaitForFrame(tmux, w - 35, r - 7, w, r - 1)) << Name(size) << "\n" << tmux.Screen();
  EXPECT_TRUE(WaitUntil([&] { return tmux.TextAt(r, 1, 10) == Repeat("░", 10); })) << tmux.Screen();

  tmux.Keys({"Enter"});
  EXPECT_TRUE(tmux.WaitGone("Kann  nicht finden !")) << tmux.Screen();
  tmux.Keys({"Escape"});
  EXPECT_EQ(tmux.WaitExit(), 0);
  EXPECT_TRUE(setup.OutboundFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Terminals, ScreenSizeInTmux,
                         ::testing::Values(Size{80, 24}, Size{80, 25}, Size{100, 30}, Size{132, 43}),
                         [](const auto& info) { return Name(info.param); });

// The state letter of a process in /proc/<pid>/stat ('T' when stopped).
char ProcessState(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

TEST(TooSmallInTmux, AFieldCheckFailingMeanwhileIsShownOnceTheTerminalIsLargeAgain) {
  HatchSetup setup;
  setup.WriteNetmails(3, 2);
  setup.WriteExported("1a2b3c02");
  const std::string missing = (setup.Dir() / "fehlt").string();
  TmuxSession tmux(setup.Dir(), setup.Command("exported.txt"));
  ASSERT_TRUE(tmux.WaitFor("┌ MORVAK v1.0 ")) << tmux.Screen();
  tmux.Keys({"C-y"});
  tmux.Literal(missing);
  ASSERT_TRUE(tmux.WaitFor(missing)) << tmux.Screen();

  // While the program stands still, the Tab that leaves the field is typed
  // and the terminal shrinks: the program reads both together, so the
  // check runs with the terminal already too small.
  const int pid = tmux.ProgramPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGSTOP), 0);
  ASSERT_TRUE(WaitUntil([&] { return ProcessState(pid) == 'T'; }));
  tmux.Keys({"Tab"});
  tmux.Resize(60, 20);
  ASSERT_EQ(::kill(pid, SIGCONT), 0);
  ASSERT_TRUE(tmux.WaitFor("Terminal zu klein: 60x20 Zeichen")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("Bitte auf mindestens 80x24 vergrößern")) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("nicht finden"), std::string::npos) << tmux.Screen();

  // Large enough again: the entry screen and the error box over it.
  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitFor("Kann " + missing + " nicht finden !")) << tmux.Screen();
  EXPECT_EQ(tmux.TextAt(3, 4, 15), "┌ MORVAK v1.0 ─");
  EXPECT_EQ(tmux.TextAt(25, 1, 80), Repeat("░", 80));
  EXPECT_EQ(tmux.Screen().find("zu klein"), std::string::npos);

  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitGone("nicht finden !")) << tmux.Screen();
  EXPECT_EQ(tmux.Cursor().second, 6);  // still on the file name
  tmux.Keys({"C-y"});
  tmux.Literal(setup.FileToSend());
  tmux.Keys({"Enter"});
  ASSERT_EQ(tmux.WaitExit(), 0) << tmux.Screen();
  const auto files = setup.OutboundFiles();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].filename(), "00F00064.CLO");
  EXPECT_EQ(test::ReadFile(files[0]), "^" + files[1].string() + "\r\n");
  EXPECT_NE(test::ReadFile(files[1]).find("File NODEDIFF.A12\r\n"), std::string::npos);
  EXPECT_EQ(test::HeaderField(setup.ReadNetmail(2), 72, 72), setup.FileToSend());
}

TEST(TooSmallInTmux, AStartOnATooSmallTerminalWaitsAndCtrlCThereEndsTheRun) {
  HatchSetup setup;
  setup.WriteNetmails(3, 2);
  setup.WriteExported("1a2b3c02");
  const std::string before = setup.ReadNetmail(2);
  TmuxSession tmux(setup.Dir(), setup.Command("exported.txt"), 79, 30);
  ASSERT_TRUE(tmux.WaitFor("Terminal zu klein: 79x30 Zeichen")) << tmux.Screen();
  tmux.Keys({"C-c"});
  EXPECT_EQ(tmux.WaitExit(), 0);
  EXPECT_EQ(setup.ReadNetmail(2), before);
  EXPECT_TRUE(setup.OutboundFiles().empty());
}

TEST(CrcProgressInTmux, ALongPassShowsItsBoxAndEscThereCancelsTheHatch) {
  HatchSetup setup;
  setup.WriteNetmails(3, 2);
  setup.WriteExported("1a2b3c02");
  // A terabyte without data: minutes of reading, almost no disk.
  std::filesystem::resize_file(setup.FileToSend(), std::uintmax_t{1} << 40);
  TmuxSession tmux(setup.Dir(), setup.Command("exported.txt"));
  ASSERT_TRUE(tmux.WaitFor("┌ MORVAK v1.0 ")) << tmux.Screen();
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Lese NODEDIFF.A12")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("% gelesen")) << tmux.Screen();
  EXPECT_TRUE(FrameAt(tmux, 23, 10, 58, 16)) << tmux.Screen();
  EXPECT_NE(tmux.TextAt(10, 23, 36).find(" Prüfsumme "), std::string::npos);

  tmux.Keys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor("Lesen von " + setup.FileToSend().substr(0, 20))) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("abgebrochen !")) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("% gelesen"), std::string::npos);
  EXPECT_TRUE(setup.OutboundFiles().empty());
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitGone("abgebrochen !")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("┌ MORVAK v1.0 ")) << tmux.Screen();
  EXPECT_EQ(tmux.TextAt(3, 4, 15), "┌ MORVAK v1.0 ─");
  EXPECT_EQ(tmux.Cursor().second, 6);  // on the file name again
  tmux.Keys({"Escape"});
  EXPECT_EQ(tmux.WaitExit(), 0);
  EXPECT_TRUE(setup.OutboundFiles().empty());
}

}  // namespace
}  // namespace morvak::e2e
