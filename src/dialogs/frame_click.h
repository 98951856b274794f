#pragma once

#include <cstdint>

#include "dialogs/frame_target.h"
#include "tui/screen/cell.h"
#include "tui/screen/event.h"
#include "tui/views/command_processor.h"
#include "tui/views/gesture.h"
#include "tui/views/hit_code.h"
#include "tui/views/mouse.h"
#include "tui/views/window.h"

namespace morvak::dialogs {

// Largest distance in interval-timer counts between the two clicks of a
// double click (about 0.21 s).
inline constexpr std::uint32_t DoubleClickCounts = 250000;

// Timer count of the last click on a box's move region that may start a
// double click; 0 for none. Every frame click rearms or clears it.
inline std::uint32_t LastClickTime = 0;

// The place on a box's frame that a click landed on, and so what it does
// (MoveRegion, SizeCorner, ZoomClick and CloseBox are the box's own).
using FrameClickResult = tui::HitCode;

// A screen cell.
struct CellPos {
  int Column = 0;
  int Row = 0;
  friend bool operator==(const CellPos&, const CellPos&) = default;
};

// Whether a click on that place moves, sizes or zooms the box.
constexpr bool IsFrameGesture(FrameClickResult hit) {
  return hit == FrameClickResult::MoveRegion || hit == FrameClickResult::SizeCorner ||
         hit == FrameClickResult::ZoomClick;
}

// Evaluates a mouse click that the box's controls did not take and gives the
// code of the place clicked (MoveRegion, SizeCorner, ZoomClick, CloseBox or
// another toolkit hit code); Outside when the processing did not end on a
// click or there is no mouse. A click on the top line drags the box or, as the second
// click of a double click, zooms it; one on the size corner sizes it. What
// that needs of the events to come is left in target.Follow.
FrameClickResult HandleFrameClick(FrameTarget& target);

// Follows the mouse while a button is held, moving (or sizing) the window in
// whole cells so that the mouse cursor stays on the same place of the frame:
// the grip, the cell the mouse was pressed on. Each mouse report fed is a
// step: the pointer's motion since the report before (the first from the
// press), in mickeys, with the buttons it leaves held. A step that would
// pass a limit takes the window as far as the limit allows, however far the
// pointer went. Releasing the buttons, or a key (which stays queued), ends
// the drag; the mouse is then confined to its former area again and gets the
// normal cursor back.
class MouseDrag final : public tui::Gesture {
 public:
  // Confines the mouse to the grip, the cell of `press`, and shows the drag
  // cursor. The drag starts from the press, whatever reports the toolkit
  // has read ahead since.
  MouseDrag(tui::Window& window, const tui::CommandProcessor& commands, bool sizing, tui::Cell cursor,
            const tui::MouseEvent& press);

  // Over at once when the press held no button.
  bool IsOver() const override { return over_; }
  tui::GestureState Feed(const tui::Event& event) override;

 private:
  // The pointer's motion since the last report, in mickeys; the report
  // becomes the last one.
  tui::MouseMotion MotionTo(const tui::MouseEvent& event);
  void Step(int dx, int dy);
  void End();

  tui::Window& window_;
  const tui::CommandProcessor& commands_;
  tui::Mouse& mouse_;
  bool sizing_;
  CellPos grip_;
  tui::Rect area_;
  // Where the last mouse report had the pointer, and the buttons held
  // after it.
  CellPos pointer_;
  std::uint8_t buttons_;
  bool over_ = false;
};

}  // namespace morvak::dialogs
