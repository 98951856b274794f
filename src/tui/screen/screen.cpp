/*
 * Keeps the text screen as rows of cells and does all drawing, scrolling, saving and restoring on
 * them. Single cells go through Put and PutAttr, which drop what lies outside; the rectangle
 * operations clip their area once and then index the rows directly. Save and Restore work as a
 * pair, and the background set by Fill is what Resize later gives to new cells.
 */
#include "tui/screen/screen.h"

#include <new>

namespace morvak::tui {

Screen::Screen(int columns, int rows)
    : columns_(columns), rows_(static_cast<std::size_t>(rows), Row(static_cast<std::size_t>(columns), background_)) {}

void Screen::Put(int column, int row, Cell cell) {
  if (IsOnScreen(column, row)) rows_[row - 1][column - 1] = cell;
}

void Screen::PutAttr(int column, int row, std::uint8_t attr) {
  if (IsOnScreen(column, row)) rows_[row - 1][column - 1].Attr = attr;
}

void Screen::WriteText(int column, int row, std::string_view text, std::uint8_t attr) {
  for (char ch : text) Put(column++, row, {static_cast<std::uint8_t>(ch), attr});
}

void Screen::WriteSwitched(int column, int row, std::string_view text, const SwitchAttrs& attrs) {
  std::uint8_t attr = attrs.Normal;
  for (char ch : text) {
    const auto byte = static_cast<std::uint8_t>(ch);
    if (byte >= 1 && byte <= 3) {
      const std::uint8_t alternate = attrs.Alternate[byte - 1];
      // A code met while its own attribute is active goes back to Normal; another code switches
      // straight over. The codes 1, 2, 2 thus give Alternate[0], Alternate[1], Normal.
      attr = attr == alternate ? attrs.Normal : alternate;
      continue;
    }
    Put(column++, row, {byte, attr});
  }
}

void Screen::Fill(std::uint8_t ch, std::uint8_t attr) {
  background_ = {ch, attr};
  FillRect(Full(), ch, attr);
}

void Screen::Resize(int columns, int rows) {
  columns_ = columns;
  rows_.resize(static_cast<std::size_t>(rows));
  // Rows just added are still empty here, so this loop gives them their full width as well as
  // adjusting the old ones.
  for (Row& row : rows_) row.resize(static_cast<std::size_t>(columns), background_);
}

void Screen::FillRect(const Rect& area, std::uint8_t ch, std::uint8_t attr) {
  const Rect clipped = area.Intersected(Full());
  for (int row = clipped.Y1; row <= clipped.Y2; ++row) {
    for (int column = clipped.X1; column <= clipped.X2; ++column) {
      rows_[row - 1][column - 1] = {ch, attr};
    }
  }
}

// Going from the top down reads each source row before it is overwritten. With rows 1 to 5 and
// lines = 2, rows 1 to 3 take rows 3 to 5, and rows 4 and 5 become blank.
void Screen::ScrollUp(const Rect& area, int lines, std::uint8_t attr) {
  const Rect clipped = area.Intersected(Full());
  if (clipped.IsEmpty() || lines <= 0) return;
  for (int row = clipped.Y1; row <= clipped.Y2; ++row) {
    const int source = row + lines;
    for (int column = clipped.X1; column <= clipped.X2; ++column) {
      rows_[row - 1][column - 1] =
          source <= clipped.Y2 ? rows_[source - 1][column - 1] : Cell{' ', attr};
    }
  }
}

std::optional<SavedArea> Screen::Save(const Rect& area) const {
  SavedArea saved;
  saved.Area = area.Intersected(Full());
  // An area wholly off the screen is a success with no cells, distinct from the nullopt of a
  // failed allocation.
  if (saved.Area.IsEmpty()) return saved;
  try {
    saved.Cells.reserve(static_cast<std::size_t>(saved.Area.Width() * saved.Area.Height()));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  for (int row = saved.Area.Y1; row <= saved.Area.Y2; ++row) {
    for (int column = saved.Area.X1; column <= saved.Area.X2; ++column) {
      saved.Cells.push_back(At(column, row));
    }
  }
  return saved;
}

void Screen::Restore(const SavedArea& saved) {
  if (saved.Area.IsEmpty()) return;
  const auto expected = static_cast<std::size_t>(saved.Area.Width() * saved.Area.Height());
  // A cell count that does not match the area would read past the end, so nothing is restored.
  if (saved.Cells.size() != expected) return;
  std::size_t index = 0;
  for (int row = saved.Area.Y1; row <= saved.Area.Y2; ++row) {
    for (int column = saved.Area.X1; column <= saved.Area.X2; ++column) {
      // Put drops the cells that no longer fit if the screen has shrunk since Save.
      Put(column, row, saved.Cells[index++]);
    }
  }
}

// Reads through At, so the row and the whole column range must lie on the screen.
std::string Screen::RowText(int row, int from, int to) const {
  std::string text;
  for (int column = from; column <= to; ++column) text += static_cast<char>(At(column, row).Char);
  return text;
}

}  // namespace morvak::tui
