#include "dialogs/move_resize.h"

#include "dialogs/keyboard_step.h"
#include "dialogs/status_line.h"
#include "dialogs/status_prompts.h"
#include "tui/commands.h"
#include "tui/toolkit.h"

namespace morvak::dialogs {

namespace {

FrameBounds BoundsOf(const tui::Window& window) {
  const tui::Rect outer = window.Outer();
  const tui::WindowLimits& limits = window.Limits();
  return {{outer.X1, outer.Y1, outer.X2, outer.Y2},
          limits.MinX,
          limits.MinY,
          limits.MaxX,
          limits.MaxY,
          limits.MinWidth,
          limits.MinHeight};
}

}  // namespace

bool TryMoveResize(const tui::Window& window, int dx, int dy, bool sizeOnly) {
  tui::Rect inner = window.Inner();
  inner.X2 += dx;
  inner.Y2 += dy;
  if (!sizeOnly) {
    inner.X1 += dx;
    inner.Y1 += dy;
  }
  return window.CanTake(inner);
}

bool KeyboardMoveResize(FrameTarget& target) {
  tui::Window& window = target.Window;
  tui::Toolkit& toolkit = window.GetToolkit();
  tui::Mouse& mouse = toolkit.GetMouse();
  const bool mouseShown = mouse.IsShown();
  mouse.Hide();

  const bool resizable = window.HasOption(tui::kWinResizable);
  SavedStatusLine saved;
  if (!ShowStatusLineUnder(window, resizable ? KeyboardResizePrompt : KeyboardMovePrompt, saved)) {
    if (mouseShown) mouse.Show();
    return false;
  }

  const tui::Rect original = window.Inner();
  window.Redraw();
  tui::Command command = tui::Command::None;
  do {
    command = target.Commands.GetCommand(toolkit).Command;
    const bool sizing = resizable && toolkit.IsShiftHeld();
    const StepDelta step = KeyboardStep(command, BoundsOf(window), sizing);
    if ((step.DX != 0 || step.DY != 0) && TryMoveResize(window, step.DX, step.DY, sizing)) {
      if (sizing) {
        window.ResizeBy(step.DX, step.DY);
      } else {
        window.MoveBy(step.DX, step.DY);
      }
      window.Redraw();
    }
  } while (command != tui::Command::Accept && command != tui::Command::Cancel);

  // Esc ("Hoppla") brings back the place and size from before.
  if (command == tui::Command::Cancel) window.SetInner(original);
  RestoreStatusLineUnder(window, saved);
  if (mouseShown) mouse.Show();
  return true;
}

bool ToggleZoom(tui::Window& window) {
  window.ClearError();
  if (window.IsZoomed()) {
    window.Unzoom();
  } else {
    window.Zoom();
  }
  return !window.LastError().IsFatal();
}

}  // namespace morvak::dialogs
