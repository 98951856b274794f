// End to end: an error box on a real terminal (tmux, 80x25, UTF-8), moved,
// zoomed and closed with the mouse.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "testing/temp_dir.h"
#include "testing/tmux_session.h"

namespace {

namespace fs = std::filesystem;

using morvak::test::ShellQuote;
using morvak::test::TmuxInstalled;
using morvak::test::TmuxSession;
using morvak::test::WaitUntil;

// SGR mouse reports: press and release of the left button, motion with it held.
std::string MousePress(int column, int row) {
  return "\x1b[<0;" + std::to_string(column) + ";" + std::to_string(row) + "M";
}
std::string MouseRelease(int column, int row) {
  return "\x1b[<0;" + std::to_string(column) + ";" + std::to_string(row) + "m";
}
std::string MouseDragTo(int column, int row) {
  return "\x1b[<32;" + std::to_string(column) + ";" + std::to_string(row) + "M";
}

// Polls `done` every 50 ms for at most `polls` times (10 s by default).
bool WaitFor(const std::function<bool()>& done, int polls = 200) {
  return WaitUntil(done, std::chrono::milliseconds(50 * polls));
}

// The glyph (UTF-8) at a 1-based cell of the pane.
std::string Glyph(const TmuxSession& tmux, int column, int row) { return tmux.TextAt(row, column, 1); }

TEST(MessageBoxEndToEnd, MovedZoomedAndClosedWithTheMouse) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const morvak::test::TempDir scratch;
  const fs::path& dir = scratch.Path();
  const fs::path result = dir / "result.txt";

  {
    TmuxSession tmux(dir, ShellQuote(MESSAGE_BOX_DEMO_PATH) + " " + ShellQuote(result.string()));
    ASSERT_TRUE(tmux.Started());
    ASSERT_TRUE(WaitFor([&] { return Glyph(tmux, 23, 10) == "╒"; })) << tmux.Screen();
    EXPECT_NE(tmux.Screen().find(" Fehlermeldung "), std::string::npos);

    // Drag the title line by 5 columns and 3 rows.
    ASSERT_TRUE(tmux.Bytes(MousePress(40, 10) + MouseDragTo(42, 11) + MouseDragTo(45, 13) +
                               MouseRelease(45, 13)));
    ASSERT_TRUE(WaitFor([&] { return Glyph(tmux, 28, 13) == "╒" && Glyph(tmux, 63, 19) == "╛"; }))
        << tmux.Screen();
    // An upward drag stops below the first row.
    ASSERT_TRUE(tmux.Bytes(MousePress(45, 13) + MouseDragTo(45, 2) + MouseDragTo(45, 1) +
                               MouseRelease(45, 1)));
    ASSERT_TRUE(WaitFor([&] { return Glyph(tmux, 28, 2) == "╒"; })) << tmux.Screen();
    EXPECT_EQ(Glyph(tmux, 28, 1), "░");

    // A double click on the title line zooms, a second one unzooms. The two
    // clicks come a moment apart, as a hand gives them: the box drops the
    // mouse reports queued when a click has been handled.
    const auto doubleClick = [&] {
      const std::string click = MousePress(45, 2) + MouseRelease(45, 2);
      const bool first = tmux.Bytes(click);
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      return first && tmux.Bytes(click);
    };
    // A machine under load may space them wider than a double click allows;
    // such a pair only rearms the double click, so it is given again.
    const auto doubleClickUntil = [&](const std::function<bool()>& done) {
      for (int attempt = 0; attempt < 5; ++attempt) {
        if (!doubleClick()) return false;
        if (WaitFor(done, 20)) return true;
      }
      return false;
    };
    ASSERT_TRUE(doubleClickUntil([&] { return Glyph(tmux, 1, 2) == "╒" && Glyph(tmux, 80, 24) == "╛"; }))
        << tmux.Screen();
    ASSERT_TRUE(doubleClickUntil([&] { return Glyph(tmux, 28, 2) == "╒"; })) << tmux.Screen();

    // The close box ends the box as cancelled.
    ASSERT_TRUE(tmux.Bytes(MousePress(31, 2) + MouseRelease(31, 2)));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(result) && fs::file_size(result) > 0; }))
        << tmux.Screen();
  }

  EXPECT_EQ(morvak::test::ReadFile(result), "command 4 frame 28 2 63 8\n");
}

}  // namespace
