#pragma once

#include <cstdint>
#include <string_view>

#include "tui/screen/color_set.h"
#include "tui/views/window.h"

namespace morvak::dialogs {

// Codes of the places on a box's frame (the toolkit's hot-spot codes) and
// the result of a click on it.
using FrameClickResult = std::uint8_t;
inline constexpr FrameClickResult MoveRegion = 7;   // top frame line: drag to move
inline constexpr FrameClickResult SizeCorner = 8;   // bottom right: drag to size
inline constexpr FrameClickResult ZoomClick = 9;    // second click on the move region in time
inline constexpr FrameClickResult CloseBox = 10;    // top left: close as cancelled

// Where a box's frame may lie on a screen of the given size: the first and
// the last screen row stay free; it may grow to the screen's size.
tui::WindowLimits BoxPositionLimits(const tui::WindowLimits& current, int screenColumns, int screenRows);

// Gives a new window, before it is shown, the frame of a box: position
// limits (following the screen's size), shadow, title, move region, close box and, for a resizable window,
// the size limits, scroll bars, size corner and the look while not active.
// Window errors are shown in an error box from then on.
void DecorateWindow(tui::Window& window, std::string_view title, const tui::ColorSet& colors);

}  // namespace morvak::dialogs
