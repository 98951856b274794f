#include "dialogs/frame_click.h"

#include "dialogs/move_resize.h"
#include "dialogs/status_line.h"
#include "dialogs/status_prompts.h"
#include "tui/commands.h"
#include "tui/toolkit.h"

namespace morvak::dialogs {

namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

tui::Rect CellRect(CellPos cell) { return {cell.Column, cell.Row, cell.Column, cell.Row}; }

CellPos BottomRight(const tui::Window& window) {
  const tui::Rect outer = window.Outer();
  return {outer.X2, outer.Y2};
}

bool IsMouseOn(const tui::Mouse& mouse, CellPos cell) {
  return mouse.Column() == cell.Column && mouse.Row() == cell.Row;
}

// Runs a drag with its prompt in the status row; false when the status row
// could not be saved and so no drag took place.
bool DragWithPrompt(FrameTarget& target, bool sizing, CellPos grip) {
  tui::Window& window = target.Window;
  SavedStatusLine saved;
  if (!ShowStatusLineUnder(window, sizing ? MouseSizePrompt : MouseMovePrompt, saved)) return false;
  const tui::Cell cursor = sizing ? target.Commands.SizeCursor() : target.Commands.MoveCursor();
  MouseDrag(target, sizing, cursor, grip);
  RestoreStatusLineUnder(window, saved);
  target.LastCommand = tui::Command::None;
  return true;
}

}  // namespace

CellPos MouseDrag(FrameTarget& target, bool sizing, tui::Cell cursor, CellPos grip) {
  tui::Window& window = target.Window;
  tui::Toolkit& toolkit = window.GetToolkit();
  tui::Mouse& mouse = toolkit.GetMouse();
  const tui::Rect area = mouse.Area();
  mouse.ReadMotion();
  mouse.Confine(CellRect(grip));
  mouse.SetCursor(cursor);
  mouse.Show();

  const int mickeys = target.Commands.MickeysPerCell();
  while (mouse.IsAnyButtonHeld()) {
    if (!toolkit.WaitMouseChange()) break;
    const tui::MouseMotion motion = mouse.ReadMotion();
    int dx = motion.Horizontal / mickeys;
    int dy = motion.Vertical / mickeys;
    if (dx == 0 && dy == 0) continue;
    const CellPos corner = BottomRight(window);
    const CellPos offset{grip.Column - corner.Column, grip.Row - corner.Row};
    bool allowed = TryMoveResize(window, dx, dy, sizing);
    if (!allowed) {
      // A step the limits refuse is retried as a one-cell step.
      dx = Sign(dx);
      dy = Sign(dy);
      allowed = TryMoveResize(window, dx, dy, sizing);
    }
    if (allowed) {
      if (sizing) {
        window.ResizeBy(dx, dy);
      } else {
        window.MoveBy(dx, dy);
      }
    }
    window.Redraw();
    const CellPos moved = BottomRight(window);
    grip = {moved.Column + offset.Column, moved.Row + offset.Row};
    mouse.Confine(CellRect(grip));
    mouse.MoveTo(grip.Column, grip.Row);
  }

  mouse.SetCursor(target.Commands.NormalCursor());
  mouse.Confine(area);
  mouse.MoveTo(grip.Column, grip.Row);
  toolkit.DiscardMouseEvents();
  return grip;
}

FrameClickResult HandleFrameClick(FrameTarget& target) {
  tui::Window& window = target.Window;
  tui::Toolkit& toolkit = window.GetToolkit();
  tui::Mouse& mouse = toolkit.GetMouse();
  if (!target.Commands.IsMouseEnabled() || !mouse.IsPresent() ||
      !tui::IsMouseClick(target.LastCommand)) {
    LastClickTime = 0;
    return 0;
  }

  const CellPos click{mouse.Column(), mouse.Row()};
  FrameClickResult hit = window.HitTest(click.Column, click.Row);

  const std::uint32_t now = toolkit.Timer().ReadTimer();
  if (LastClickTime == 0) {
    LastClickTime = now;
  } else {
    // The interval is the unsigned difference, so that it stays right when
    // the count wraps or crosses 2^31.
    if (window.HasOption(tui::kWinResizable) && hit == MoveRegion &&
        now - LastClickTime <= DoubleClickCounts) {
      hit = ZoomClick;
    }
    LastClickTime = 0;
  }

  window.Redraw();
  switch (hit) {
    case MoveRegion:
      if (!window.IsZoomed()) DragWithPrompt(target, false, click);
      // A click without a drag may start a double click.
      LastClickTime = IsMouseOn(mouse, click) ? toolkit.Timer().ReadTimer() : 0;
      toolkit.WaitForButtonsReleased();
      target.LastCommand = tui::Command::None;
      break;
    case SizeCorner:
      if (DragWithPrompt(target, true, click)) LastClickTime = 0;
      break;
    case ZoomClick: {
      ToggleZoom(window);
      toolkit.WaitForButtonsReleased();
      toolkit.DiscardMouseEvents();
      const tui::Rect outer = window.Outer();
      mouse.MoveTo(outer.X1 + (outer.X2 - outer.X1) / 2, outer.Y1);
      LastClickTime = 0;
      break;
    }
    default: LastClickTime = 0; break;
  }
  return hit;
}

}  // namespace morvak::dialogs
