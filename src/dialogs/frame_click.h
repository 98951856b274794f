#pragma once

#include <cstdint>

#include "dialogs/window_decoration.h"
#include "tui/cell.h"
#include "tui/command_processor.h"
#include "tui/window.h"

namespace morvak::dialogs {

// Largest distance in interval-timer counts between the two clicks of a
// double click (about 0.21 s).
inline constexpr std::uint32_t DoubleClickCounts = 250000;

// Timer count of the last click on a box's move region that may start a
// double click; 0 for none. Every frame click rearms or clears it.
inline std::uint32_t LastClickTime = 0;

// What the frame handling works on: a box's window, the command processor
// that reads its keys and mouse, and the command its processing ended on.
struct FrameTarget {
  tui::Window& Window;
  const tui::CommandProcessor& Commands;
  tui::Command LastCommand = tui::Command::None;
};

// A screen cell.
struct CellPos {
  int Column = 0;
  int Row = 0;
  friend bool operator==(const CellPos&, const CellPos&) = default;
};

// Evaluates a mouse click that the box's controls did not take: drags the
// box by its top line or its size corner, zooms it on a double click on the
// top line, and gives the code of the place clicked (MoveRegion,
// SizeCorner, ZoomClick, CloseBox or another toolkit hit code). 0 when the
// processing did not end on a click or there is no mouse.
FrameClickResult HandleFrameClick(FrameTarget& target);

// Follows the mouse while a button is held, moving (or sizing) the window
// in whole cells so that the mouse cursor stays on the same place of the
// frame. grip is the cell the mouse was pressed on; the result is where the
// mouse cursor ends.
CellPos MouseDrag(FrameTarget& target, bool sizing, tui::Cell cursor, CellPos grip);

}  // namespace morvak::dialogs
