#include "tui/views/window.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "support/cp437.h"

namespace morvak::tui {
namespace {

using testing::ScreenFixture;

// Colors that tell every role apart.
ColorSet TestColors() {
  // The first attribute of each pair is used on a color terminal, the second on a monochrome one.
  // Text and Frame must differ in both, or a golden picture could not show a mixed-up role.
  ColorSet colors;
  colors[ColorRole::Text] = {0x70, 0x07};
  colors[ColorRole::Frame] = {0x7F, 0x0F};
  colors[ColorRole::Header] = {0x7E, 0x70};
  colors[ColorRole::Shadow] = {0x08, 0x00};
  colors[ColorRole::HotSpot] = {0x71, 0x0F};
  colors[ColorRole::ScrollBar] = {0x17, 0x07};
  colors[ColorRole::Slider] = {0x1E, 0x0F};
  return colors;
}

// Save-under is what lets Erase, MoveBy and the destructor bring back the screen below the window.
constexpr WindowOptions kBoxOptions = kWinFramed | kWinClear | kWinSaveUnder;

// A box decorated as the message boxes are: title, close box, size corner
// and shadow.
void Decorate(Window& window) {
  Frame& frame = window.ActiveFrame();
  frame.AddText(" Test ", FramePlace::TopCentre, ColorRole::Header);
  frame.AddTextAt("[", FrameCorner::TopLeft, 2, ColorRole::Frame);
  frame.AddTextAt("■"_cp437, FrameCorner::TopLeft, 3, ColorRole::HotSpot);
  frame.AddTextAt("]", FrameCorner::TopLeft, 4, ColorRole::Frame);
  frame.AddHotSpot(HitCode::CloseBox, FrameCorner::TopLeft, 2, 3);
  frame.AddTopHotSpot(HitCode::MoveRegion, 9);
  frame.AddTextAt("═╛"_cp437, FrameCorner::BottomRight, -1, ColorRole::HotSpot);
  frame.AddHotSpot(HitCode::SizeCorner, FrameCorner::BottomRight, -1, 2);
  frame.SetShadow(true);
}

// Fills the screen with a shade character in attribute 07, so that cells a window failed to paint
// or to restore stand out.
struct WindowFixture : ScreenFixture {
  WindowFixture() { toolkit.GetScreen().Fill(0xB0, 0x07); }
};

TEST(WindowGolden, FramedBoxWithTitleCloseBoxSizeCornerAndShadow) {
  WindowFixture f;
  Window window(f.toolkit, {10, 5, 29, 8}, kBoxFrame, TestColors(), kBoxOptions);
  ASSERT_EQ(window.InitStatus(), 0);
  Decorate(window);
  ASSERT_TRUE(window.Open());
  // Window coordinates start at 1 in the inner area: 2,2 is screen column 11, row 6.
  window.WriteText(2, 2, "Hallo", 0x70);

  const Rect area{7, 3, 34, 11};
  EXPECT_EQ(f.TextOf(area), (std::vector<std::string>{
                                "░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
                                "░░╒═[■]═══ Test ═══════╕░░░░",
                                "░░│                    │░░░░",
                                "░░│ Hallo              │░░░░",
                                "░░│                    │░░░░",
                                "░░│                    │░░░░",
                                "░░╘════════════════════╛░░░░",
                                "░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
                                "░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
                            }));
  // The shadow changes attributes only; the shade characters under it stay. It is two columns wide
  // and one row high, shifted by the same amounts: columns 31 and 32 on rows 5 to 10, and row 10
  // from column 11 to 32.
  EXPECT_EQ(f.AttrsOf(area), (std::vector<std::string>{
                                 "07070707070707070707070707070707070707070707070707070707",
                                 "07077F7F7F717F7F7F7F7E7E7E7E7E7E7F7F7F7F7F7F7F7F07070707",
                                 "07077F70707070707070707070707070707070707070707F08080707",
                                 "07077F70707070707070707070707070707070707070707F08080707",
                                 "07077F70707070707070707070707070707070707070707F08080707",
                                 "07077F70707070707070707070707070707070707070707F08080707",
                                 "07077F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F717108080707",
                                 "07070707080808080808080808080808080808080808080808080707",
                                 "07070707070707070707070707070707070707070707070707070707",
                             }));
}

TEST(WindowGolden, EraseBringsBackTheScreenUnderFrameAndShadow) {
  WindowFixture f;
  // The text covers columns 1 to 16 of row 6, partly under the window both before and after its
  // move, so the saved cells must be right for both places.
  f.toolkit.GetScreen().WriteText(1, 6, "under the window", 0x1E);
  f.toolkit.Flush();
  const std::string text = f.backend.Text();
  const std::string attrs = f.backend.Attributes();
  {
    Window window(f.toolkit, {3, 5, 20, 7}, kBoxFrame, TestColors(), kBoxOptions);
    Decorate(window);
    ASSERT_TRUE(window.Open());
    // The move has to put back the old cells before it saves those at the new place. Otherwise the
    // window's own picture would be saved and come back on erasing.
    ASSERT_TRUE(window.MoveBy(5, 1));
    f.toolkit.Flush();
    EXPECT_NE(f.backend.Text(), text);
  }  // disposing erases
  f.toolkit.Flush();
  EXPECT_EQ(f.backend.Text(), text);
  EXPECT_EQ(f.backend.Attributes(), attrs);
}

TEST(WindowGolden, WithoutSaveUnderTheWindowStaysOnScreenWhenErased) {
  WindowFixture f;
  Window window(f.toolkit, {3, 5, 20, 7}, kSingleFrame, TestColors(), kWinFramed);
  ASSERT_TRUE(window.Open());
  window.Erase();
  // The frame's corner is still there, although IsOpen already answers false.
  EXPECT_EQ(f.TextOf({2, 4, 2, 4}), std::vector<std::string>{"┌"});
  EXPECT_FALSE(window.IsOpen());
}

TEST(WindowHitTest, GivesHotSpotCodesFramePartsAndInner) {
  WindowFixture f;
  Window window(f.toolkit, {10, 5, 29, 8}, kBoxFrame, TestColors(), kBoxOptions);
  Decorate(window);
  window.ActiveFrame().AddScrollBar({Orientation::Vertical, 1, -1, 0, 100, 0});
  struct Case {
    int Column, Row;
    HitCode Code;
  };
  const Case cases[] = {
      {11, 4, HitCode::CloseBox},   {13, 4, HitCode::CloseBox},   {10, 4, HitCode::Frame},  // close box, edge
      {14, 4, HitCode::MoveRegion}, {24, 4, HitCode::MoveRegion}, {25, 4, HitCode::Frame},  // 20 - 9 = 11 cells
      {29, 9, HitCode::SizeCorner}, {30, 9, HitCode::SizeCorner}, {28, 9, HitCode::Frame},  // size corner
      {30, 5, HitCode::ScrollBack}, {30, 6, HitCode::ScrollTrack}, {30, 8, HitCode::ScrollForward},
      {9, 6, HitCode::Frame},       {10, 5, HitCode::Inner},       {29, 8, HitCode::Inner},
      {31, 6, HitCode::Outside},    {8, 4, HitCode::Outside},      {12, 10, HitCode::Outside},  // not the shadow
  };
  for (const auto& c : cases) {
    EXPECT_EQ(window.HitTest(c.Column, c.Row), c.Code) << c.Column << "," << c.Row;
  }
}

TEST(WindowScrollBar, SliderStandsWhereTheValueLiesInTheRange) {
  WindowFixture f;
  Window window(f.toolkit, {10, 5, 29, 8}, kBoxFrame, TestColors(), kBoxOptions);
  // With the largest 32-bit signed value as the upper end, value times track length no longer fits
  // in 32 bits, so the slider's place needs wider arithmetic.
  const std::size_t bar = window.ActiveFrame().AddScrollBar({Orientation::Horizontal, 3, -2, 0, 2147483647, 0});
  ASSERT_TRUE(window.Open());
  // Bottom line 9, columns 12..28: arrows at the ends, 15 track cells.
  EXPECT_EQ(f.TextOf({11, 9, 29, 9}), std::vector<std::string>{"═◄■░░░░░░░░░░░░░░►═"});
  EXPECT_EQ(f.AttrsOf({12, 9, 14, 9}), std::vector<std::string>{"71" "1E" "17"});
  window.ActiveFrame().SetScrollValue(bar, 2147483647);
  window.Redraw();
  EXPECT_EQ(f.TextOf({11, 9, 29, 9}), std::vector<std::string>{"═◄░░░░░░░░░░░░░░■►═"});
  // Just over half the range: 14 steps between the first and last track cell give 7, so seven
  // cells stand on either side of the slider.
  window.ActiveFrame().SetScrollValue(bar, 1073741824);
  window.Redraw();
  EXPECT_EQ(f.TextOf({11, 9, 29, 9}), std::vector<std::string>{"═◄░░░░░░░■░░░░░░░►═"});
}

TEST(WindowLimits, VerdictFollowsPositionAndSizeLimitsAndChangesNothing) {
  WindowFixture f;
  Window window(f.toolkit, {10, 5, 29, 8}, kBoxFrame, TestColors(), kBoxOptions);
  // The limits hold for the window with its frame, while the cases give inner rectangles. A
  // minimum width of 10 thus allows 8 inner columns, 10 to 17, and a maximum of 60 allows 58, 10
  // to 67. MinX and MaxX are left alone, and the screen's columns 1 and 80 still bound the frame.
  WindowLimits limits;
  limits.MinY = 2;
  limits.MaxY = 24;
  limits.MinWidth = 10;
  limits.MinHeight = 4;
  limits.MaxWidth = 60;
  window.SetLimits(limits);
  struct Case {
    const char* Name;
    Rect Inner;
    bool Allowed;
  };
  const Case cases[] = {
      {"as it is", {10, 5, 29, 8}, true},
      {"frame on row 2", {10, 3, 29, 6}, true},
      {"frame on row 1", {10, 2, 29, 5}, false},
      {"frame on row 24", {10, 20, 29, 23}, true},
      {"frame on row 25", {10, 21, 29, 24}, false},
      {"frame at column 1", {2, 5, 21, 8}, true},
      {"frame past column 80", {62, 5, 80, 8}, false},
      {"narrowest", {10, 5, 17, 8}, true},
      {"too narrow", {10, 5, 16, 8}, false},
      {"lowest", {10, 5, 29, 6}, true},
      {"too low", {10, 5, 29, 5}, false},
      {"widest", {10, 5, 67, 8}, true},
      {"too wide", {10, 5, 68, 8}, false},
      {"inverted", {10, 5, 9, 8}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(window.CanTake(c.Inner), c.Allowed) << c.Name;
  EXPECT_EQ(window.Inner(), (Rect{10, 5, 29, 8}));
}

TEST(WindowLimits, RefusedMoveKeepsThePlaceAndReportsBadCoordinates) {
  WindowFixture f;
  Window window(f.toolkit, {10, 5, 29, 8}, kBoxFrame, TestColors(), kBoxOptions);
  std::vector<std::pair<int, std::uint16_t>> reported;
  window.SetUnitCode(28);
  // The routine gets the code by reference, and what it leaves there is what LastError returns
  // afterwards.
  window.SetErrorRoutine([&](std::uint8_t unit, std::uint16_t& code, std::string_view) {
    reported.emplace_back(unit, code);
    code = 0;  // shown: the routine clears it
  });
  ASSERT_TRUE(window.Open());
  // Four rows up would put the inner area on row 1 and the frame on row 0, off the screen.
  EXPECT_FALSE(window.MoveBy(0, -4));
  EXPECT_EQ(window.Inner(), (Rect{10, 5, 29, 8}));
  EXPECT_EQ(reported, (std::vector<std::pair<int, std::uint16_t>>{{28, kErrBadCoordinates}}));
  EXPECT_EQ(window.LastError(), 0);
  // Resizing moves the right and bottom edges only: 29 becomes 27 and 8 becomes 9.
  EXPECT_TRUE(window.ResizeBy(-2, 1));
  EXPECT_EQ(window.Inner(), (Rect{10, 5, 27, 9}));
}

TEST(WindowErrors, RoutineIsNotCalledForNumberZeroButTheCodeStays) {
  WindowFixture f;
  Window window(f.toolkit, {10, 5, 29, 8}, kBoxFrame, TestColors(), kBoxOptions);
  int calls = 0;
  window.SetErrorRoutine([&](std::uint8_t, std::uint16_t&, std::string_view) { ++calls; });
  // Only zeros follow the leading digit of 40000, so the routine is passed over; 10008 ends in 8
  // and reaches it. Both codes are kept, since this routine does not clear them.
  window.ReportError(40000);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(window.LastError(), 40000);
  window.ReportError(10008, "text");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(window.LastError(), 10008);
}

TEST(WindowZoom, ZoomFillsTheLimitsTwiceFailsAndUnzoomRestoresPlaceAndScreen) {
  WindowFixture f;
  f.toolkit.Flush();
  const std::string background = f.backend.Text();
  Window window(f.toolkit, {10, 5, 29, 8}, kBoxFrame, TestColors(), kBoxOptions | kWinZoomable);
  WindowLimits limits;
  limits.MinY = 2;
  limits.MaxY = 24;
  window.SetLimits(limits);
  ASSERT_TRUE(window.Open());
  ASSERT_TRUE(window.Zoom());
  EXPECT_TRUE(window.IsZoomed());
  // Rows come from the limits, columns from the width of the screen.
  EXPECT_EQ(window.Outer(), (Rect{1, 2, 80, 24}));
  EXPECT_FALSE(window.Zoom());
  EXPECT_EQ(window.LastError(), kErrZoomedTwice);
  ASSERT_TRUE(window.Unzoom());
  EXPECT_FALSE(window.IsZoomed());
  EXPECT_EQ(window.Inner(), (Rect{10, 5, 29, 8}));
  // Erasing after the round trip shows that zooming and unzooming kept the saved screen in step
  // with the window.
  window.Erase();
  f.toolkit.Flush();
  EXPECT_EQ(f.backend.Text(), background);
}

TEST(WindowZoom, WindowThatMayNotZoomRefuses) {
  WindowFixture f;
  Window window(f.toolkit, {10, 5, 29, 8}, kBoxFrame, TestColors(), kBoxOptions);
  // kBoxOptions lacks kWinZoomable, so the refusal comes even though the window is not open.
  EXPECT_FALSE(window.Zoom());
  EXPECT_EQ(window.LastError(), kErrNotSizeable);
  EXPECT_FALSE(window.IsZoomed());
}

TEST(WindowCreation, FailsWithBadCoordinatesOffScreenOrWithoutATerminal) {
  struct Case {
    const char* Name;
    int Columns, Rows;
    Rect Inner;
  };
  const Case cases[] = {
      {"no terminal", 0, 0, {5, 4, 75, 20}},
      {"frame below row 24", 80, 24, {5, 4, 75, 24}},
      {"frame left of column 1", 80, 25, {1, 4, 75, 20}},
      {"frame below row 25", 80, 25, {5, 4, 75, 25}},
      {"empty inner area", 80, 25, {5, 4, 4, 20}},
  };
  for (const auto& c : cases) {
    ScreenFixture f(test::ScriptedBackend::Options{c.Columns, c.Rows, true, true});
    Window window(f.toolkit, c.Inner, kSingleFrame, TestColors(), kWinFramed | kWinSaveUnder);
    std::uint16_t reported = 0;
    // The routine is set after the constructor has already failed, so the code it receives must
    // come from Open, which reports the failure again.
    window.SetErrorRoutine([&](std::uint8_t, std::uint16_t& code, std::string_view) { reported = code; });
    EXPECT_EQ(window.InitStatus(), kErrBadCoordinates) << c.Name;
    EXPECT_FALSE(window.Open()) << c.Name;
    EXPECT_EQ(reported, kErrBadCoordinates) << c.Name;
    EXPECT_FALSE(window.IsOpen()) << c.Name;
  }
}

TEST(WindowAnimation, OpensAndClosesInTwoMillisecondStepsAndEndsOnTheSameScreen) {
  WindowFixture f;
  // A second screen holds the same window without animation, as the picture the animated one has
  // to end on.
  WindowFixture plain;
  const auto background = f.TextOf(kFullScreen);
  const Rect inner{10, 5, 29, 8};
  Window animated(f.toolkit, inner, kBoxFrame, TestColors(), kBoxOptions | kWinExplode);
  Window still(plain.toolkit, inner, kBoxFrame, TestColors(), kBoxOptions);
  ASSERT_TRUE(animated.Open());
  ASSERT_TRUE(still.Open());
  EXPECT_FALSE(f.delays.empty());
  EXPECT_TRUE(plain.delays.empty());
  for (unsigned ms : f.delays) EXPECT_EQ(ms, Window::kExplodeStepMs);
  EXPECT_EQ(f.TextOf(kFullScreen), plain.TextOf(kFullScreen));
  EXPECT_EQ(f.AttrsOf(kFullScreen), plain.AttrsOf(kFullScreen));
  const std::size_t opening = f.delays.size();
  animated.Erase();
  // Closing runs through as many steps as opening, so the total doubles.
  EXPECT_EQ(f.delays.size(), 2 * opening);
  EXPECT_EQ(f.TextOf(kFullScreen), background);
}

TEST(WindowFrames, InactiveLookHasItsOwnDecorationsAndHotSpots) {
  WindowFixture f;
  Window window(f.toolkit, {10, 5, 29, 8}, kBoxFrame, TestColors(), kBoxOptions | kWinAltFrame);
  Decorate(window);
  Frame& inactive = window.InactiveFrame();
  inactive.AddTextAt("[■]"_cp437, FrameCorner::TopLeft, 1, ColorRole::Frame);
  inactive.AddTopSideHotSpot(HitCode::MoveRegion);
  ASSERT_TRUE(window.Open());
  EXPECT_EQ(f.TextOf({9, 4, 14, 4}), std::vector<std::string>{"╒═[■]═"});
  EXPECT_EQ(window.HitTest(12, 4), HitCode::CloseBox);
  window.SetActive(false);
  EXPECT_EQ(f.TextOf({9, 4, 14, 4}), std::vector<std::string>{"╒[■]══"});
  EXPECT_EQ(window.HitTest(12, 4), HitCode::MoveRegion);
  EXPECT_EQ(window.HitTest(9, 4), HitCode::MoveRegion);
}

TEST(WindowColors, MonochromeTerminalUsesTheMonochromeAttributes) {
  // The third option turns color off, which makes the window take the second attribute of each
  // pair.
  ScreenFixture f(test::ScriptedBackend::Options{80, 25, false, true});
  Window window(f.toolkit, {10, 5, 29, 8}, kBoxFrame, TestColors(), kBoxOptions);
  Decorate(window);
  ASSERT_TRUE(window.Open());
  // Row 4 is 0F throughout because Frame and HotSpot share that monochrome attribute; on row 5
  // only the frame's cell has it.
  EXPECT_EQ(f.AttrsOf({9, 4, 12, 5}), (std::vector<std::string>{"0F0F0F0F", "0F070707"}));
  EXPECT_EQ(f.AttrsOf({31, 5, 32, 5}), std::vector<std::string>{"0000"});
}

}  // namespace
}  // namespace morvak::tui
