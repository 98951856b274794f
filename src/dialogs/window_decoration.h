#pragma once

#include <cstdint>
#include <string_view>

#include "tui/screen/color_set.h"
#include "tui/views/window.h"

namespace morvak::dialogs {

// Where a box's frame may lie on a screen of the given size: the first and
// the last screen row stay free; it may grow to the screen's size.
tui::WindowLimits BoxPositionLimits(const tui::WindowLimits& current, int screenColumns, int screenRows);

// Gives a new window, before it is shown, the frame of a box: position
// limits (following the screen's size), shadow, title, move region, close box and, for a resizable window,
// the size limits, scroll bars, size corner and the look while not active.
// Window errors are shown in an error box from then on.
void DecorateWindow(tui::Window& window, std::string_view title, const tui::ColorSet& colors);

}  // namespace morvak::dialogs
