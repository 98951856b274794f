#include "dialogs/window_decoration.h"

#include <algorithm>
#include <limits>
#include <string>

#include "dialogs/window_error_handler.h"
#include "support/cp437.h"
#include "tui/views/frame.h"
#include "tui/views/toolkit.h"

namespace morvak::dialogs {

namespace {

using tui::ColorRole;
using tui::FrameCorner;

constexpr std::string_view kCloseSquare = "■"_cp437;
constexpr std::string_view kSizeCorner = "═╛"_cp437;
constexpr int kTitleMinWidthMargin = 14;
constexpr int kMoveRegionLessThanInner = 9;
constexpr int kHorizontalBarMinWidth = 20;
constexpr int kVerticalBarMinHeight = 5;

// Three separate texts, because the brackets take the frame's colour and the square the hot-spot
// colour.
void AddCloseBox(tui::Frame& frame, int dx) {
  frame.AddTextAt("[", FrameCorner::TopLeft, dx, ColorRole::Frame);
  frame.AddTextAt(kCloseSquare, FrameCorner::TopLeft, dx + 1, ColorRole::HotSpot);
  frame.AddTextAt("]", FrameCorner::TopLeft, dx + 2, ColorRole::Frame);
}

void AddSizeCorner(tui::Frame& frame) {
  frame.AddTextAt(kSizeCorner, FrameCorner::BottomRight, -1, ColorRole::HotSpot);
  frame.AddHotSpot(tui::HitCode::SizeCorner, FrameCorner::BottomRight, -1, 2);
}

// One bar is filled and added twice, with only direction and offsets changed. An outer size of 20
// by 4 gets just the horizontal bar.
void AddScrollBars(tui::Frame& frame, const tui::Rect& outer) {
  tui::ScrollBar bar;
  bar.Min = 0;
  bar.Max = std::numeric_limits<std::int32_t>::max();
  bar.SliderChar = 0xFE;
  bar.TrackChar = 0xB0;
  bar.TrackRole = ColorRole::ScrollBar;
  bar.SliderRole = ColorRole::Slider;
  bar.ArrowRole = ColorRole::HotSpot;
  if (outer.Width() >= kHorizontalBarMinWidth) {
    bar.Direction = tui::Orientation::Horizontal;
    bar.StartOffset = 15;
    bar.EndOffset = -2;
    frame.AddScrollBar(bar);
  }
  if (outer.Height() >= kVerticalBarMinHeight) {
    bar.Direction = tui::Orientation::Vertical;
    bar.StartOffset = 1;
    bar.EndOffset = -1;
    frame.AddScrollBar(bar);
  }
}

}  // namespace

// Copies the current limits first, so the minimum sizes survive. On an 80 by 25 screen the frame
// may lie in columns 1 to 80 and rows 2 to 24.
tui::WindowLimits BoxPositionLimits(const tui::WindowLimits& current, int screenColumns, int screenRows) {
  tui::WindowLimits limits = current;
  limits.MinX = 1;
  limits.MinY = 2;
  limits.MaxX = screenColumns;
  limits.MaxY = screenRows - 1;
  limits.MaxWidth = screenColumns;
  limits.MaxHeight = screenRows;
  return limits;
}

void DecorateWindow(tui::Window& window, std::string_view title, const tui::ColorSet& colors) {
  const bool resizable = window.HasOption(tui::kWinResizable);
  window.Colors() = colors;

  const tui::Screen& screen = window.GetToolkit().GetScreen();
  tui::WindowLimits limits = BoxPositionLimits(window.Limits(), screen.Columns(), screen.Rows());
  if (resizable) {
    const int titleWidth = static_cast<int>(title.size()) + kTitleMinWidthMargin;
    limits.MinWidth = std::max(limits.MinWidth, std::min(titleWidth, window.Inner().Width()));
  }

  tui::Frame& frame = window.ActiveFrame();
  frame.SetShadow(true, ColorRole::Shadow);
  if (resizable) AddScrollBars(frame, window.Outer());

  tui::Toolkit& toolkit = window.GetToolkit();
  window.SetErrorRoutine([&toolkit](std::uint8_t unitCode, std::uint16_t& code, std::string_view text) {
    WindowErrorHandler(toolkit, unitCode, code, text);
  });
  window.SetOptions(window.Options() | tui::kWinExplode);

  if (!title.empty()) {
    frame.AddText(" " + std::string(title) + " ", tui::FramePlace::TopCentre, ColorRole::Header);
  }
  frame.AddTopHotSpot(tui::HitCode::MoveRegion, kMoveRegionLessThanInner);
  AddCloseBox(frame, 2);
  frame.AddHotSpot(tui::HitCode::CloseBox, FrameCorner::TopLeft, 2, 3);
  if (resizable) AddSizeCorner(frame);

  if (resizable) {
    tui::Frame& inactive = window.InactiveFrame();
    inactive.SetShadow(true, ColorRole::Shadow);
    AddSizeCorner(inactive);
    AddCloseBox(inactive, 1);
    inactive.AddTopSideHotSpot(tui::HitCode::MoveRegion);
    // The window itself may then shrink to 3 columns by 1 row inside its frame.
    limits.MinWidth = std::max(limits.MinWidth, 3 + 2);
    limits.MinHeight = std::max(limits.MinHeight, 1 + 2);
  }
  window.SetLimits(limits);
  window.SetLimitsRule(BoxPositionLimits);
}

}  // namespace morvak::dialogs
