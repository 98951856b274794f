#include "dialogs/keyboard_step.h"

#include "dialogs/dialog_commands.h"

namespace morvak::dialogs {

StepDelta KeyboardStep(std::uint16_t command, const FrameBounds& bounds, bool sizing) {
  const BoxRect& f = bounds.Frame;
  switch (command) {
    case UpCommand: return {0, -1};
    case DownCommand: return {0, 1};
    case LeftCommand: return {-1, 0};
    case RightCommand: return {1, 0};
    case HomeCommand:
      return {sizing ? bounds.MinWidth - (f.X2 - f.X1 + 1) : bounds.XL - f.X1, 0};
    case PageUpCommand:
      return {0, sizing ? bounds.MinHeight - (f.Y2 - f.Y1 + 1) : bounds.YL - f.Y1};
    case EndCommand: return {bounds.XH - f.X2, 0};
    case PageDownCommand: return {0, bounds.YH - f.Y2};
    default: return {};
  }
}

}  // namespace morvak::dialogs
