#pragma once

#include "dialogs/frame_click.h"
#include "tui/views/window.h"

namespace morvak::dialogs {

// Whether the window may take its inner rectangle with the lower-right
// corner moved by dx, dy and, unless sizeOnly, the upper-left one as well,
// under its position and size limits. Changes nothing.
bool TryMoveResize(const tui::Window& window, int dx, int dy, bool sizeOnly);

// Moves the box with the cursor keys, or sizes it with Shift held (a
// resizable box only), until Enter keeps the new place or Esc brings back the
// old one; the status row shows the keys meanwhile. False when the status row
// cannot be saved.
bool KeyboardMoveResize(FrameTarget& target);

// Zooms the window to the full area its limits allow, or puts a zoomed one
// back. False when the window reports a fatal error afterwards.
bool ToggleZoom(tui::Window& window);

}  // namespace morvak::dialogs
