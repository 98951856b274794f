/*
 * Maps a cursor command to a signed step computed from the frame and its bounds; arrow steps are
 * not checked against the limits here.
 */
#include "dialogs/keyboard_step.h"

#include "dialogs/dialog_commands.h"

namespace morvak::dialogs {

StepDelta KeyboardStep(tui::Command command, const FrameBounds& bounds, bool sizing) {
  const BoxRect& f = bounds.Frame;
  switch (command) {
    case tui::Command::Up: return {0, -1};
    case tui::Command::Down: return {0, 1};
    case tui::Command::Left: return {-1, 0};
    case tui::Command::Right: return {1, 0};
    case tui::Command::Home:
      // With columns 10 to 39, sizing to MinWidth 20 gives -10, moving to XL 1 gives -9.
      return {sizing ? bounds.MinWidth - (f.X2 - f.X1 + 1) : bounds.XL - f.X1, 0};
    case tui::Command::PageUp:
      return {0, sizing ? bounds.MinHeight - (f.Y2 - f.Y1 + 1) : bounds.YL - f.Y1};
    case tui::Command::End: return {bounds.XH - f.X2, 0};
    case tui::Command::PageDown: return {0, bounds.YH - f.Y2};
    default: return {};
  }
}

}  // namespace morvak::dialogs
