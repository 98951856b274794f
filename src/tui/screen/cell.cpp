/*
 * Prints cells and rectangles as short text and clips one rectangle to another.
 */
#include "tui/screen/cell.h"

#include <algorithm>
#include <iomanip>
#include <ostream>

namespace morvak::tui {

std::ostream& operator<<(std::ostream& out, const Cell& cell) {
  // Hex and uppercase would otherwise stay set on the caller's stream. A default cell prints as
  // {20h/07h}.
  const auto flags = out.flags();
  out << "{" << std::hex << std::uppercase << std::setfill('0') << std::setw(2)
      << static_cast<int>(cell.Char) << "h/" << std::setw(2) << static_cast<int>(cell.Attr)
      << "h}";
  out.flags(flags);
  return out;
}

Rect Rect::Intersected(const Rect& other) const {
  // Rectangles that lie apart give crossed corners, which IsEmpty reports.
  return {std::max(X1, other.X1), std::max(Y1, other.Y1), std::min(X2, other.X2),
          std::min(Y2, other.Y2)};
}

std::ostream& operator<<(std::ostream& out, const Rect& rect) {
  return out << "(" << rect.X1 << "," << rect.Y1 << ")-(" << rect.X2 << "," << rect.Y2 << ")";
}

}  // namespace morvak::tui
