#include "dialogs/move_resize.h"

#include "dialogs/keyboard_step.h"
#include "dialogs/status_line.h"
#include "dialogs/status_prompts.h"
#include "tui/views/commands.h"
#include "tui/views/toolkit.h"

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

// Class 0 of the toolkit's error scheme: a code below 10000 other than 0, or
// one of 40000 and above whose number is not 0.
bool IsFatalError(std::uint16_t code) {
  return (code != 0 && code < 10000) || (code >= 40000 && code % 10000 != 0);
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
  tui::CommandNumber command = tui::kCmdNone;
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
  } while (command != tui::kCmdAccept && command != tui::kCmdCancel);

  // Esc ("Hoppla") brings back the place and size from before, unless the
  // screen has shrunk under it since.
  if (command == tui::kCmdCancel && window.CanTake(original)) window.SetInner(original);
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
  return !IsFatalError(window.LastError());
}

}  // namespace morvak::dialogs
