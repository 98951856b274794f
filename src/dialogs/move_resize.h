#pragma once

#include "dialogs/box_layout.h"
#include "dialogs/frame_target.h"
#include "tui/views/commands.h"
#include "tui/views/window.h"

namespace morvak::dialogs {

// One step of a move or resize, in columns and rows.
struct StepDelta {
  int DX = 0;
  int DY = 0;
  friend bool operator==(const StepDelta&, const StepDelta&) = default;
};

// Whether the window may take its inner rectangle with the lower-right
// corner moved by dx, dy and, unless sizeOnly, the upper-left one as well,
// under its position and size limits. Changes nothing.
bool TryMoveResize(const tui::Window& window, int dx, int dy, bool sizeOnly);

// The part of a step that the window's limits allow: the whole step, or in
// each direction as far as the limits let the window go (none when they
// refuse even that). Changes nothing.
StepDelta StepWithinLimits(const tui::Window& window, StepDelta step, bool sizeOnly);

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

// The step a cursor command asks for while a box is moved or sized by
// keyboard: arrows move or size by one cell, Home and PgUp go to the left or
// top limit (or, sizing, to the minimum size), End and PgDn to the right or
// bottom limit. Other commands ask for none.
StepDelta KeyboardStep(tui::Command command, const FrameBounds& bounds, bool sizing);

// Starts moving the box with the cursor keys, or sizing it with Shift held
// (a resizable box only), until Enter keeps the new place or Esc brings back
// the old one; the status row shows the keys meanwhile. The move itself is
// left in target.Follow for the box's event loop. False, and nothing
// started, when the status row cannot be saved.
bool KeyboardMoveResize(FrameTarget& target);

// Zooms the window to the full area its limits allow, or puts a zoomed one
// back. False when the window reports a fatal error afterwards.
bool ToggleZoom(tui::Window& window);

}  // namespace morvak::dialogs
