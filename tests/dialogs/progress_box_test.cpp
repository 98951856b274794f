#include "dialogs/progress_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/interval_timer.h"
#include "testing/scripted_backend.h"
#include "tui/screen/key_codes.h"

namespace morvak::dialogs {
namespace {

// A little more than a tenth of a second: each report reads the timer once.
constexpr std::uint32_t kTenth = support::IntervalTimer::kCountsPerSecond / 10 + 1;
constexpr std::uint64_t kTotal = 1000;

// A progress box on an 80x25 headless terminal whose timer moves a tenth
// of a second at every reading; the screen is filled with '.'.
struct ProgressTest : ::testing::Test {
  explicit ProgressTest(test::ScriptedBackend::Options options = {}) : backend(options) {
    toolkit.GetScreen().Fill('.', 0x07);
  }

  // The code page 437 characters of `length` cells from (column, row).
  std::string Cells(int column, int row, int length) const {
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>(backend.At(column + i, row).Char);
    return text;
  }

  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    std::string row;
    for (char ch : backend.Text()) {
      if (ch == '\n') {
        rows.push_back(row);
        row.clear();
      } else {
        row += ch;
      }
    }
    return rows;
  }

  test::ScriptedBackend backend;
  support::ManualTimer timer{0, kTenth};
  tui::Toolkit toolkit{backend, timer};
  ProgressBox box{toolkit, "/var/spool/files/NODEDIFF.A12"};
};

TEST_F(ProgressTest, APassShorterThanHalfASecondShowsNothing) {
  for (std::uint64_t done = 0; done < 5; ++done) EXPECT_TRUE(box.Report(done * 100, kTotal));
  EXPECT_FALSE(box.IsShown());
  box.Close();
  EXPECT_EQ(backend.PresentCount(), 0);
}

TEST_F(ProgressTest, ALongerPassShowsTheNameAndTheShareCentred) {
  for (int i = 0; i < 5; ++i) box.Report(0, kTotal);
  ASSERT_TRUE(box.Report(100, kTotal));
  ASSERT_TRUE(box.IsShown());
  // "Lese NODEDIFF.A12" in an inner area of 34 x 5: frame at 23..58, 10..16.
  EXPECT_EQ(backend.At(23, 10).Char, 0xD5);  // ╒
  EXPECT_EQ(backend.At(58, 16).Char, 0xBE);  // ╛
  EXPECT_NE(Rows()[9].find("═ Prüfsumme ═"), std::string::npos);
  EXPECT_EQ(Cells(22, 12, 38), ".\xB3  Lese NODEDIFF.A12" + std::string(15, ' ') + "\xB3.");
  EXPECT_EQ(Cells(24, 13, 15), "   10 % gelesen");
  EXPECT_EQ(Cells(24, 14, 15), "  Esc bricht ab");
  EXPECT_EQ(backend.At(24, 12).Attr, 0x70);
  EXPECT_EQ(backend.Cursor().Shape, tui::CursorShape::Hidden);
}

TEST_F(ProgressTest, TheShareIsShownAFewTimesASecondAndOnlyWhenItChanged) {
  for (int i = 0; i < 6; ++i) box.Report(0, kTotal);
  ASSERT_TRUE(box.IsShown());
  const int opened = backend.PresentCount();
  for (int i = 0; i < 10; ++i) box.Report(0, kTotal);
  EXPECT_EQ(backend.PresentCount(), opened);  // nothing changed
  std::vector<int> shown;
  for (std::uint64_t done = 1; done <= 12; ++done) {
    box.Report(done * 80, kTotal);
    shown.push_back(box.Percent());
  }
  // Every third report is a quarter of a second or more after the last update.
  EXPECT_EQ(shown, (std::vector<int>{0, 16, 16, 16, 40, 40, 40, 64, 64, 64, 88, 88}));
  EXPECT_EQ(backend.PresentCount(), opened + 4);
  EXPECT_EQ(Cells(24, 13, 15), "   88 % gelesen");
}

TEST_F(ProgressTest, EscCancelsOnceTheBoxIsShownAndOtherKeysAreDropped) {
  backend.Script({tui::KeyEvent{tui::CharKey('x')}, tui::KeyEvent{tui::kKeyEnter}, tui::KeyEvent{tui::kKeyEsc},
                  tui::KeyEvent{tui::CharKey('y')}});
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(box.Report(0, kTotal));
  EXPECT_EQ(backend.PendingEvents(), 4u);  // no key is read before the box shows
  EXPECT_FALSE(box.Report(0, kTotal));
  EXPECT_TRUE(box.IsCancelled());
  EXPECT_EQ(backend.PendingEvents(), 1u);  // what came after the Esc waits
  EXPECT_FALSE(box.Report(0, kTotal));
  box.Close();
  EXPECT_FALSE(box.IsShown());
  for (const std::string& row : Rows()) EXPECT_EQ(row, std::string(80, '.'));
}

TEST_F(ProgressTest, CtrlBreakCancelsToo) {
  backend.Script({tui::KeyEvent{tui::kKeyCtrlBreak}});
  for (int i = 0; i < 6; ++i) box.Report(0, kTotal);
  EXPECT_FALSE(box.Report(0, kTotal));
}

struct ProgressWithoutTerminal : ProgressTest {
  ProgressWithoutTerminal() : ProgressTest({.Columns = 0, .Rows = 0, .Colors = false, .Mouse = false}) {}
};

TEST_F(ProgressWithoutTerminal, ShowsNothingAndReadsNoKey) {
  backend.Script({tui::KeyEvent{tui::kKeyEsc}});
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(box.Report(static_cast<std::uint64_t>(i) * 50, kTotal));
  EXPECT_FALSE(box.IsShown());
  EXPECT_EQ(backend.PendingEvents(), 1u);
}

}  // namespace
}  // namespace morvak::dialogs
