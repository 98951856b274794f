#include "dialogs/status_line.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogs/status_prompts.h"

namespace morvak::dialogs {
namespace {

// Any attribute other than the two expected ones becomes '?', so a stray colour breaks the
// comparison.
std::string RowAttrs(const tui::Screen& screen, int row) {
  std::string attrs;
  for (int column = 1; column <= tui::kScreenWidth; ++column) {
    attrs += screen.At(column, row).Attr == 0x74 ? 'H' : screen.At(column, row).Attr == 0x70 ? 'n' : '?';
  }
  return attrs;
}

TEST(StatusLine, ShowsThePromptCentredWithHighlightsAndRestoresTheRow) {
  tui::Screen screen;
  screen.FillRect({1, 24, 80, 25}, 'x', 0x1E);
  SavedStatusLine saved;
  ASSERT_TRUE(ShowStatusLine(screen, kMouseMovePrompt, saved));

  EXPECT_EQ(screen.RowText(25), std::string(6, ' ') +
                                    "Mausbewegung verschiebt das Fenster bis Linke Taste "
                                    "losgelassen wird" +
                                    std::string(6, ' '));
  EXPECT_EQ(RowAttrs(screen, 25), std::string(18, 'n').replace(6, 12, 12, 'H') +
                                      std::string(28, 'n') + std::string(11, 'H') +
                                      std::string(23, 'n'));
  EXPECT_EQ(screen.RowText(24), std::string(80, 'x'));

  RestoreStatusLine(screen, saved);
  EXPECT_FALSE(saved.has_value());
  EXPECT_EQ(screen.RowText(25), std::string(80, 'x'));
  EXPECT_EQ(screen.At(40, 25), (tui::Cell{'x', 0x1E}));
}

TEST(StatusLine, KeyboardPromptFitsTheRow) {
  tui::Screen screen;
  SavedStatusLine saved;
  ASSERT_TRUE(ShowStatusLine(screen, kKeyboardResizePrompt, saved));
  // 9 + 18 + 4 + 14 + 5 + 5 + 3 + 7 visible columns, centred in 80.
  const std::string row = screen.RowText(25);
  EXPECT_EQ(row.substr(0, 8), std::string(7, ' ') + "S");
  EXPECT_EQ(row.substr(8, 8), "hift\x1B\x18\x19\x1A");
  EXPECT_EQ(screen.At(8, 25).Attr, 0x74);
  EXPECT_EQ(screen.At(17, 25).Attr, 0x70);
}

}  // namespace
}  // namespace morvak::dialogs
