#include "dialogs/move_resize.h"

#include "dialogs/status_line.h"
#include "dialogs/status_prompts.h"
#include "tui/views/commands.h"
#include "tui/views/toolkit.h"

namespace morvak::dialogs {

namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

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

// The box moved or sized by keyboard, a command at a time, until Enter or
// Esc; Esc ("Hoppla") brings back the place and size from before.
class KeyboardMove final : public tui::Gesture {
 public:
  KeyboardMove(FrameTarget& target, bool mouseShown)
      : window_(target.Window),
        reader_(target.Commands),
        resizable_(window_.HasOption(tui::kWinResizable)),
        mouseShown_(mouseShown),
        original_(window_.Inner()) {}
  KeyboardMove(const KeyboardMove&) = delete;
  KeyboardMove& operator=(const KeyboardMove&) = delete;

  // Shows the prompt on the status row. The toolkit keeps the address of
  // the saved row for a resize, so the gesture never moves from here on.
  bool ShowPrompt() {
    return ShowStatusLineUnder(window_, resizable_ ? kKeyboardResizePrompt : kKeyboardMovePrompt, saved_);
  }

  bool IsOver() const override { return over_; }

  tui::GestureState Feed(const tui::Event& event) override {
    tui::Toolkit& toolkit = window_.GetToolkit();
    const auto read = reader_.Feed(event, toolkit);
    if (!read) return tui::GestureState::Going;
    const tui::Command command = read->Command;
    const bool sizing = resizable_ && toolkit.IsShiftHeld();
    const StepDelta step = KeyboardStep(command, BoundsOf(window_), sizing);
    if ((step.DX != 0 || step.DY != 0) && TryMoveResize(window_, step.DX, step.DY, sizing)) {
      if (sizing) {
        window_.ResizeBy(step.DX, step.DY);
      } else {
        window_.MoveBy(step.DX, step.DY);
      }
      window_.Redraw();
    }
    if (command != tui::Command::Accept && command != tui::Command::Cancel) {
      return tui::GestureState::Going;
    }
    // Esc ("Hoppla") brings back the place and size from before, unless the
    // screen has shrunk under it since.
    if (command == tui::Command::Cancel && window_.CanTake(original_)) window_.SetInner(original_);
    RestoreStatusLineUnder(window_, saved_);
    if (mouseShown_) toolkit.GetMouse().Show();
    over_ = true;
    return tui::GestureState::Done;
  }

 private:
  tui::Window& window_;
  tui::CommandReader reader_;
  bool resizable_;
  bool mouseShown_;
  tui::Rect original_;
  SavedStatusLine saved_;
  bool over_ = false;
};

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

StepDelta StepWithinLimits(const tui::Window& window, StepDelta step, bool sizeOnly) {
  if (TryMoveResize(window, step.DX, step.DY, sizeOnly)) return step;
  // The limits bound each direction on its own, so each is cut back alone.
  const auto reach = [&](int wanted, bool horizontal) {
    for (int part = wanted; part != 0; part -= Sign(wanted)) {
      if (TryMoveResize(window, horizontal ? part : 0, horizontal ? 0 : part, sizeOnly)) return part;
    }
    return 0;
  };
  const StepDelta allowed{reach(step.DX, true), reach(step.DY, false)};
  return TryMoveResize(window, allowed.DX, allowed.DY, sizeOnly) ? allowed : StepDelta{};
}

StepDelta KeyboardStep(tui::Command command, const FrameBounds& bounds, bool sizing) {
  const BoxRect& f = bounds.Frame;
  switch (command) {
    case tui::Command::Up: return {0, -1};
    case tui::Command::Down: return {0, 1};
    case tui::Command::Left: return {-1, 0};
    case tui::Command::Right: return {1, 0};
    case tui::Command::Home:
      return {sizing ? bounds.MinWidth - (f.X2 - f.X1 + 1) : bounds.XL - f.X1, 0};
    case tui::Command::PageUp:
      return {0, sizing ? bounds.MinHeight - (f.Y2 - f.Y1 + 1) : bounds.YL - f.Y1};
    case tui::Command::End: return {bounds.XH - f.X2, 0};
    case tui::Command::PageDown: return {0, bounds.YH - f.Y2};
    default: return {};
  }
}

bool KeyboardMoveResize(FrameTarget& target) {
  tui::Window& window = target.Window;
  tui::Mouse& mouse = window.GetToolkit().GetMouse();
  const bool mouseShown = mouse.IsShown();
  mouse.Hide();

  auto move = std::make_unique<KeyboardMove>(target, mouseShown);
  if (!move->ShowPrompt()) {
    if (mouseShown) mouse.Show();
    return false;
  }
  target.Follow = std::move(move);
  window.Redraw();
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
