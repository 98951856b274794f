#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <variant>

#include "tui/screen/key_codes.h"

namespace morvak::tui {

// A key press as a DOS key code. Shift tells whether a Shift key was held,
// as far as the terminal reports it (shifted cursor keys, Shift-Tab).
// Pasted marks a character of text the terminal pasted (bracketed paste):
// it is typed into a field and never stands for a command.
struct KeyEvent {
  KeyCode Code = 0;
  bool Shift = false;
  bool Pasted = false;

  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Mouse buttons as bits, in the order of the DOS mouse driver.
inline constexpr std::uint8_t kLeftButton = 1;
inline constexpr std::uint8_t kRightButton = 2;
inline constexpr std::uint8_t kMiddleButton = 4;

enum class MouseAction : std::uint8_t { Press, Release, Move };

// One mouse report in screen cells (1-based). Press and Release name the
// button; a Release with Button 0 releases every button (the X10 form does
// not say which). A Move carries no button.
struct MouseEvent {
  MouseAction Action = MouseAction::Move;
  std::uint8_t Button = 0;
  int Column = 1;
  int Row = 1;
  bool Shift = false;

  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

// The terminal changed its size, in cells.
struct ResizeEvent {
  int Columns = 0;
  int Rows = 0;

  friend bool operator==(const ResizeEvent&, const ResizeEvent&) = default;
};

using Event = std::variant<KeyEvent, MouseEvent, ResizeEvent>;

// A key of pasted text.
inline bool IsPastedKey(const Event& event) {
  const auto* key = std::get_if<KeyEvent>(&event);
  return key != nullptr && key->Pasted;
}

// Drops the pasted keys from the front of `events` up to the first key
// that was not pasted, where the paste has ended; the mouse reports and
// resizes among them stay. Whether such a key came.
bool DropPastedKeys(std::deque<Event>& events);

std::ostream& operator<<(std::ostream& out, const KeyEvent& event);
std::ostream& operator<<(std::ostream& out, const MouseEvent& event);
std::ostream& operator<<(std::ostream& out, const ResizeEvent& event);
std::ostream& operator<<(std::ostream& out, const Event& event);

}  // namespace morvak::tui
