#include "dialogs/frame_click.h"

#include <optional>
#include <variant>

#include "dialogs/move_resize.h"
#include "dialogs/status_line.h"
#include "dialogs/status_prompts.h"
#include "tui/views/button_release.h"
#include "tui/views/commands.h"
#include "tui/views/toolkit.h"

namespace morvak::dialogs {

namespace {

tui::Rect CellRect(CellPos cell) { return {cell.Column, cell.Row, cell.Column, cell.Row}; }

CellPos BottomRight(const tui::Window& window) {
  const tui::Rect outer = window.Outer();
  return {outer.X2, outer.Y2};
}

bool IsMouseOn(const tui::Mouse& mouse, CellPos cell) {
  return mouse.Column() == cell.Column && mouse.Row() == cell.Row;
}

// What follows a click on the move region, the size corner or a double click:
// a drag with its prompt in the status row (moving, or sizing), then the wait
// until no mouse button is held, which a drag of the size corner has always
// seen through already. The place clicked says what is done between and
// after.
class ClickFollowUp final : public tui::Gesture {
 public:
  ClickFollowUp(FrameTarget& target, FrameClickResult hit)
      : target_(target),
        hit_(hit),
        click_{target.Press.Column, target.Press.Row},
        release_(target.Window.GetToolkit()) {
    switch (hit_) {
      case FrameClickResult::MoveRegion:
        if (!target_.Window.IsZoomed() && StartDrag(false)) return;
        MoveEnded();
        return;
      case FrameClickResult::SizeCorner:
        // Nothing follows when the status row cannot be saved.
        StartDrag(true);
        return;
      case FrameClickResult::ZoomClick:
        ToggleZoom(target_.Window);
        StartRelease();
        return;
      default: return;
    }
  }

  bool IsOver() const override { return phase_ == Phase::Over; }

  tui::GestureState Feed(const tui::Event& event) override {
    if (phase_ == Phase::Dragging) {
      if (drag_->Feed(event) == tui::GestureState::Done) DragEnded();
    } else if (phase_ == Phase::Releasing) {
      if (release_.Feed(event) == tui::GestureState::Done) Released();
    }
    return IsOver() ? tui::GestureState::Done : tui::GestureState::Going;
  }

 private:
  enum class Phase : std::uint8_t { Dragging, Releasing, Over };

  // False when the status row could not be saved and so no drag takes place.
  bool StartDrag(bool sizing) {
    tui::Window& window = target_.Window;
    if (!ShowStatusLineUnder(window, sizing ? kMouseSizePrompt : kMouseMovePrompt, saved_)) return false;
    const tui::Cell cursor = sizing ? target_.Commands.SizeCursor() : target_.Commands.MoveCursor();
    phase_ = Phase::Dragging;
    drag_.emplace(window, target_.Commands, sizing, cursor, target_.Press);
    if (drag_->IsOver()) DragEnded();
    return true;
  }

  void DragEnded() {
    drag_.reset();
    RestoreStatusLineUnder(target_.Window, saved_);
    target_.LastCommand = tui::Command::None;
    if (hit_ == FrameClickResult::MoveRegion) {
      MoveEnded();
      return;
    }
    LastClickTime = 0;
    StartRelease();
  }

  // After a drag of the move region, or a click on that of a zoomed box.
  void MoveEnded() {
    // A click without a drag may start a double click.
    tui::Toolkit& toolkit = target_.Window.GetToolkit();
    LastClickTime = IsMouseOn(toolkit.GetMouse(), click_) ? toolkit.Timer().ReadTimer() : 0;
    StartRelease();
  }

  void StartRelease() {
    phase_ = Phase::Releasing;
    if (release_.IsOver()) Released();
  }

  void Released() {
    phase_ = Phase::Over;
    if (hit_ == FrameClickResult::SizeCorner) return;
    if (hit_ == FrameClickResult::MoveRegion) {
      target_.LastCommand = tui::Command::None;
      return;
    }
    // The zoom: the mouse goes to the middle of the top frame line.
    tui::Toolkit& toolkit = target_.Window.GetToolkit();
    toolkit.DiscardMouseEvents();
    const tui::Rect outer = target_.Window.Outer();
    toolkit.GetMouse().MoveTo(outer.X1 + (outer.X2 - outer.X1) / 2, outer.Y1);
    LastClickTime = 0;
  }

  FrameTarget& target_;
  FrameClickResult hit_;
  CellPos click_;
  Phase phase_ = Phase::Over;
  SavedStatusLine saved_;
  std::optional<MouseDrag> drag_;
  tui::ButtonRelease release_;
};

}  // namespace

MouseDrag::MouseDrag(tui::Window& window, const tui::CommandProcessor& commands, bool sizing,
                     tui::Cell cursor, const tui::MouseEvent& press)
    : window_(window),
      commands_(commands),
      mouse_(window.GetToolkit().GetMouse()),
      sizing_(sizing),
      grip_{press.Column, press.Row},
      area_(mouse_.Area()),
      pointer_(grip_),
      buttons_(tui::ButtonsAfter(0, press)) {
  mouse_.Confine(CellRect(grip_));
  mouse_.SetCursor(cursor);
  mouse_.Show();
  if (buttons_ == 0) End();
}

tui::GestureState MouseDrag::Feed(const tui::Event& event) {
  if (std::holds_alternative<tui::KeyEvent>(event)) {
    // A key ends the drag and is left for the box.
    window_.GetToolkit().PushBack(event);
    mouse_.ReleaseAll();
    End();
    return tui::GestureState::Done;
  }
  const auto* report = std::get_if<tui::MouseEvent>(&event);
  if (report == nullptr) {
    // A resize: while the terminal was too small the toolkit dropped the
    // reports, and with them any release; it counts no button as held.
    buttons_ &= mouse_.Buttons();
    return tui::GestureState::Going;
  }
  // Whole cells only: what is left of a slow motion is dropped.
  const tui::MouseMotion motion = MotionTo(*report);
  const int mickeys = commands_.MickeysPerCell();
  Step(motion.Horizontal / mickeys, motion.Vertical / mickeys);
  buttons_ = tui::ButtonsAfter(buttons_, *report);
  if (buttons_ != 0) return tui::GestureState::Going;
  End();
  return tui::GestureState::Done;
}

tui::MouseMotion MouseDrag::MotionTo(const tui::MouseEvent& event) {
  const CellPos from = pointer_;
  pointer_ = {event.Column, event.Row};
  return {(event.Column - from.Column) * tui::Mouse::kMickeysPerCell,
          (event.Row - from.Row) * tui::Mouse::kMickeysPerCell};
}

void MouseDrag::Step(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  const CellPos corner = BottomRight(window_);
  const CellPos offset{grip_.Column - corner.Column, grip_.Row - corner.Row};
  const StepDelta step = StepWithinLimits(window_, {dx, dy}, sizing_);
  if (step.DX != 0 || step.DY != 0) {
    if (sizing_) {
      window_.ResizeBy(step.DX, step.DY);
    } else {
      window_.MoveBy(step.DX, step.DY);
    }
  }
  window_.Redraw();
  const CellPos moved = BottomRight(window_);
  grip_ = {moved.Column + offset.Column, moved.Row + offset.Row};
  mouse_.Confine(CellRect(grip_));
  mouse_.MoveTo(grip_.Column, grip_.Row);
}

void MouseDrag::End() {
  over_ = true;
  mouse_.SetCursor(commands_.NormalCursor());
  mouse_.Confine(area_);
  mouse_.MoveTo(grip_.Column, grip_.Row);
  window_.GetToolkit().DiscardMouseEvents();
}

FrameClickResult HandleFrameClick(FrameTarget& target) {
  tui::Window& window = target.Window;
  tui::Toolkit& toolkit = window.GetToolkit();
  tui::Mouse& mouse = toolkit.GetMouse();
  if (!target.Commands.IsMouseEnabled() || !mouse.IsPresent() || !tui::IsMouseClick(target.LastCommand)) {
    LastClickTime = 0;
    return FrameClickResult::Outside;
  }

  FrameClickResult hit = window.HitTest(target.Press.Column, target.Press.Row);

  const std::uint32_t now = toolkit.Timer().ReadTimer();
  if (LastClickTime == 0) {
    LastClickTime = now;
  } else {
    // The interval is the unsigned difference, so that it stays right when
    // the count wraps or crosses 2^31.
    if (window.HasOption(tui::kWinResizable) && hit == FrameClickResult::MoveRegion &&
        now - LastClickTime <= DoubleClickCounts) {
      hit = FrameClickResult::ZoomClick;
    }
    LastClickTime = 0;
  }

  window.Redraw();
  if (IsFrameGesture(hit)) {
    auto follow = std::make_unique<ClickFollowUp>(target, hit);
    if (!follow->IsOver()) target.Follow = std::move(follow);
  } else {
    LastClickTime = 0;
  }
  return hit;
}

}  // namespace morvak::dialogs
