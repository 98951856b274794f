#pragma once

#include <cstdint>

#include "dialogs/box_layout.h"
#include "tui/commands.h"

namespace morvak::dialogs {

// Where a frame may go and how small it may get: XL..XH, YL..YH bound its
// outer rectangle, MinWidth and MinHeight its outer size.
struct FrameBounds {
  BoxRect Frame;
  int XL = 1;
  int YL = 1;
  int XH = 80;
  int YH = 25;
  int MinWidth = 1;
  int MinHeight = 1;
};

// One step of a keyboard move or resize, in columns and rows.
struct StepDelta {
  int DX = 0;
  int DY = 0;
  friend bool operator==(const StepDelta&, const StepDelta&) = default;
};

// The step a cursor command asks for: arrows move or size by one cell, Home
// and PgUp go to the left or top limit (or, sizing, to the minimum size), End
// and PgDn to the right or bottom limit. Other commands ask for none.
StepDelta KeyboardStep(tui::Command command, const FrameBounds& bounds, bool sizing);

}  // namespace morvak::dialogs
