#pragma once

#include <cstdint>
#include <iosfwd>

namespace morvak::tui {

// The 80 x 25 text screen of the DOS program: the size of the virtual screen
// without a terminal, and the size every fixed layout was made for.
inline constexpr int kScreenWidth = 80;
inline constexpr int kScreenRows = 25;
// The smallest terminal that shows the screens: below it a notice stands in
// for the screen until the terminal is large enough again.
inline constexpr int kMinScreenColumns = 80;
inline constexpr int kMinScreenRows = 24;

// The attribute of plain console text: light grey on black.
inline constexpr std::uint8_t kNormalAttr = 0x07;

// One character cell: a code page 437 byte and a display attribute (high
// nibble background, low nibble foreground in DOS color order, bit 7 blink).
struct Cell {
  std::uint8_t Char = ' ';
  std::uint8_t Attr = kNormalAttr;

  friend bool operator==(const Cell&, const Cell&) = default;
};

std::ostream& operator<<(std::ostream& out, const Cell& cell);

// A rectangle of cells, 1-based screen columns and rows, both corners included.
struct Rect {
  int X1 = 1;
  int Y1 = 1;
  int X2 = 1;
  int Y2 = 1;

  int Width() const { return X2 - X1 + 1; }
  int Height() const { return Y2 - Y1 + 1; }
  bool IsEmpty() const { return X2 < X1 || Y2 < Y1; }
  bool Contains(int column, int row) const {
    return column >= X1 && column <= X2 && row >= Y1 && row <= Y2;
  }
  // The rectangle grown by `n` cells on every side (shrunk for negative n).
  Rect Grown(int n) const { return {X1 - n, Y1 - n, X2 + n, Y2 + n}; }
  Rect Moved(int dx, int dy) const { return {X1 + dx, Y1 + dy, X2 + dx, Y2 + dy}; }
  // The part of this rectangle that also lies in `other` (may be empty).
  Rect Intersected(const Rect& other) const;

  friend bool operator==(const Rect&, const Rect&) = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& rect);

// The whole of an 80 x 25 screen.
inline constexpr Rect kFullScreen{1, 1, kScreenWidth, kScreenRows};

}  // namespace morvak::tui
