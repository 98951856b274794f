#include "dialogs/window_decoration.h"

#include <gtest/gtest.h>

#include <string>

#include "box_fixture.h"
#include "support/cp437.h"
#include "dialogs/box_colors.h"
#include "dialogs/frame_click.h"
#include "tui/views/frame.h"
#include "tui/views/window.h"

namespace morvak::dialogs {
namespace {

using testing::BoxTest;

class WindowDecorationTest : public BoxTest {
 protected:
  // A window with its frame at columns 20 to 61, rows 8 to 15: the move
  // region, inner width less 9, runs from column 25 to 55.
  tui::Window MakeWindow(tui::WindowOptions options) {
    // The rectangle is the inner area, 40 columns by 6 rows; the frame lies one cell outside it.
    return tui::Window(toolkit, {21, 9, 60, 14}, tui::kBoxFrame, BoxColors,
                       tui::kWinFramed | tui::kWinSaveUnder | options);
  }
  // A stretch of a screen row as UTF-8 glyphs.
  std::string Row(int row, int from, int to) {
    return support::Cp437ToUtf8(toolkit.GetScreen().RowText(row, from, to));
  }
};

TEST_F(WindowDecorationTest, PlacesHotSpotsAndKeepsTheOuterRowsFree) {
  tui::Window window = MakeWindow(tui::kWinResizable);
  DecorateWindow(window, "Titel", BoxColors);
  struct Case {
    int column, row;
    FrameClickResult code;
  };
  const Case cases[] = {
      {21, 8, FrameClickResult::Frame},      {22, 8, FrameClickResult::CloseBox},
      {24, 8, FrameClickResult::CloseBox},   {25, 8, FrameClickResult::MoveRegion},
      {55, 8, FrameClickResult::MoveRegion}, {56, 8, FrameClickResult::Frame},
      {60, 15, FrameClickResult::SizeCorner}, {61, 15, FrameClickResult::SizeCorner},
      {40, 12, FrameClickResult::Inner},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(window.HitTest(c.column, c.row), c.code) << c.column << "," << c.row;
  }
  const tui::WindowLimits& limits = window.Limits();
  EXPECT_EQ(limits.MinY, 2);
  EXPECT_EQ(limits.MaxY, 24);
  // "Titel" + 14 is narrower than the inner width 40.
  EXPECT_EQ(limits.MinWidth, 19);
  EXPECT_TRUE(window.HasOption(tui::kWinExplode));
}

TEST_F(WindowDecorationTest, MinimumWidthIsAtMostTheInnerWidth) {
  tui::Window window = MakeWindow(tui::kWinResizable);
  DecorateWindow(window, std::string(35, 't'), BoxColors);
  // 35 + 14 = 49 would exceed the inner width, so the limit is 40.
  EXPECT_EQ(window.Limits().MinWidth, 40);
}

TEST_F(WindowDecorationTest, AWindowThatCannotBeSizedGetsNoSizeCornerOrScrollBars) {
  tui::Window window = MakeWindow({});
  DecorateWindow(window, "Titel", BoxColors);
  ASSERT_TRUE(window.Open());
  EXPECT_EQ(Row(8, 20, 61), "╒═[■]════════════ Titel ═════════════════╕");
  EXPECT_EQ(Row(15, 20, 61), "╘════════════════════════════════════════╛");
  EXPECT_EQ(window.HitTest(60, 15), FrameClickResult::Frame);
  EXPECT_EQ(window.Limits().MinWidth, 3);
}

TEST_F(WindowDecorationTest, TheInactiveLookMovesTheCloseBoxAndDropsTheTitle) {
  tui::Window window = MakeWindow(tui::kWinResizable | tui::kWinAltFrame);
  DecorateWindow(window, "Titel", BoxColors);
  ASSERT_TRUE(window.Open());
  window.SetActive(false);
  EXPECT_EQ(Row(8, 20, 25), "╒[■]══");
  EXPECT_EQ(Row(8, 36, 45), "══════════");
  EXPECT_EQ(window.HitTest(22, 8), FrameClickResult::MoveRegion);
  EXPECT_EQ(window.HitTest(61, 15), FrameClickResult::SizeCorner);
  EXPECT_EQ(toolkit.GetScreen().At(62, 12).Attr, 0x08);
}

}  // namespace
}  // namespace morvak::dialogs
