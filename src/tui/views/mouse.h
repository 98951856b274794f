#pragma once

#include <cstdint>

#include "tui/screen/cell.h"
#include "tui/screen/event.h"

namespace morvak::tui {

// A motion of the pointer, in mickeys.
struct MouseMotion {
  int Horizontal = 0;
  int Vertical = 0;

  friend bool operator==(const MouseMotion&, const MouseMotion&) = default;
};

// The buttons held after a report, given those held before: a press adds
// its button, a release takes its own away (every one, for a release of no
// particular button).
std::uint8_t ButtonsAfter(std::uint8_t held, const MouseEvent& event);

// The state of the mouse as a DOS mouse driver keeps it: position, buttons
// held, the area it is confined to and the mouse cursor.
// Owned by the Toolkit, which feeds it every mouse event.
// Invariant: the position lies inside Area().
class Mouse {
 public:
  // Each cell the pointer moves counts 16 mickeys.
  static constexpr int kMickeysPerCell = 16;
  // The normal mouse cursor until a caller sets its own.
  static constexpr Cell kDefaultCursor{0x04, 0x70};

  explicit Mouse(bool present) : present_(present) {}

  // "No mouse present" when the terminal does not report the mouse.
  bool IsPresent() const { return present_; }

  int Column() const { return column_; }
  int Row() const { return row_; }
  // Buttons held, as kLeftButton | kRightButton | kMiddleButton bits.
  std::uint8_t Buttons() const { return buttons_; }
  bool IsAnyButtonHeld() const { return buttons_ != 0; }

  // Keeps the position inside `area` (clipped to the screen); the pointer
  // itself still moves.
  void Confine(const Rect& area);
  // The screen changed its size: an area that was the whole screen becomes
  // the whole new one, any other is clipped to it.
  void SetScreen(const Rect& screen);
  const Rect& Area() const { return area_; }
  // Puts the mouse (and its cursor) on a cell, kept inside the area. The
  // next report of the pointer moves it on from where the pointer is.
  void MoveTo(int column, int row);
  // Puts the mouse back on the cell where the terminal last reported the
  // pointer (kept inside the area), after a MoveTo took it elsewhere;
  // nothing while the pointer is not known.
  void FollowPointer();

  // The mouse cursor replaces character and attribute of the cell under the
  // mouse while it is shown.
  void SetCursor(Cell cursor) { cursor_ = cursor; }
  Cell GetCursor() const { return cursor_; }
  void Show() { shown_ = true; }
  void Hide() { shown_ = false; }
  bool IsShown() const { return shown_; }
  // Whether the terminal has reported where the pointer is: until then
  // the position is a guess and the cursor is not drawn.
  bool IsPointerKnown() const { return pointerKnown_; }

  // Takes one report from the terminal.
  void Apply(const MouseEvent& event);
  // Forgets every held button (input ended, or a key arrived in a drag).
  void ReleaseAll() { buttons_ = 0; }

 private:
  void Place(int column, int row);

  bool present_;
  int column_ = 1;
  int row_ = 1;
  // Where the terminal last reported the pointer, wherever the mouse was put.
  int pointerColumn_ = 0;
  int pointerRow_ = 0;
  bool pointerKnown_ = false;
  std::uint8_t buttons_ = 0;
  Rect screen_ = kFullScreen;
  Rect area_ = kFullScreen;
  Cell cursor_ = kDefaultCursor;
  bool shown_ = false;
};

}  // namespace morvak::tui
