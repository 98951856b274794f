#include "tui/views/mouse.h"

#include <algorithm>

namespace morvak::tui {

std::uint8_t ButtonsAfter(std::uint8_t held, const MouseEvent& event) {
  switch (event.Action) {
    case MouseAction::Press: return static_cast<std::uint8_t>(held | event.Button);
    case MouseAction::Release: return event.Button == 0 ? 0 : static_cast<std::uint8_t>(held & ~event.Button);
    case MouseAction::Move: break;
  }
  return held;
}

void Mouse::Confine(const Rect& area) {
  area_ = area.Intersected(screen_);
  if (area_.IsEmpty()) area_ = screen_;
  Place(column_, row_);
}

void Mouse::SetScreen(const Rect& screen) {
  // Compared before screen_ is overwritten; afterwards a whole-screen area could not be told from
  // a confined one.
  const bool whole = area_ == screen_;
  screen_ = screen;
  Confine(whole ? screen : area_);
}

void Mouse::MoveTo(int column, int row) { Place(column, row); }

void Mouse::FollowPointer() {
  if (pointerKnown_) Place(pointerColumn_, pointerRow_);
}

void Mouse::Place(int column, int row) {
  column_ = std::clamp(column, area_.X1, area_.X2);
  row_ = std::clamp(row, area_.Y1, area_.Y2);
}

void Mouse::Apply(const MouseEvent& event) {
  pointerColumn_ = event.Column;
  pointerRow_ = event.Row;
  pointerKnown_ = true;
  Place(event.Column, event.Row);
  buttons_ = ButtonsAfter(buttons_, event);
}

}  // namespace morvak::tui
