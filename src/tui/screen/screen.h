#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/screen/cell.h"

namespace morvak::tui {

// The cells of a rectangle, copied off the screen to be put back later
// (the area under a window, the status row).
struct SavedArea {
  Rect Area;
  std::vector<Cell> Cells;  // row by row, Area.Width() * Area.Height()
};

// The attributes of a text with switch codes: Normal to start with; the
// codes 1, 2 and 3 each toggle between Normal and their own attribute.
struct SwitchAttrs {
  std::uint8_t Normal = kNormalAttr;
  std::array<std::uint8_t, 3> Alternate{kNormalAttr, kNormalAttr, kNormalAttr};
};

// One row of the screen's cells, left to right.
using ScreenRow = std::vector<Cell>;

// The virtual text screen: what every window, the console text and the
// status row draw into, as large as the terminal (80 x 25 without one).
// Owned by the Toolkit; backends only see its rows. Coordinates are 1-based;
// whatever falls outside the screen is dropped, so a caller never writes
// beyond it.
class Screen {
 public:
  using Row = ScreenRow;

  // Pre: columns >= 1, rows >= 1.
  explicit Screen(int columns = kScreenWidth, int rows = kScreenRows);

  int Columns() const { return columns_; }
  int Rows() const { return static_cast<int>(rows_.size()); }
  Rect Full() const { return {1, 1, columns_, Rows()}; }

  // Pre: (column, row) lies on the screen.
  Cell At(int column, int row) const { return rows_[row - 1][column - 1]; }
  const Row& GetRow(int row) const { return rows_[row - 1]; }
  const std::vector<Row>& AllRows() const { return rows_; }
  bool IsOnScreen(int column, int row) const { return Full().Contains(column, row); }

  void Put(int column, int row, Cell cell);
  void PutAttr(int column, int row, std::uint8_t attr);

  // Writes the code page 437 bytes of `text` from (column, row) rightwards
  // in one attribute, every byte as its glyph; cut at the right edge.
  void WriteText(int column, int row, std::string_view text, std::uint8_t attr);
  // As WriteText, but the bytes 1, 2 and 3 switch the attribute (see
  // SwitchAttrs) and take no column.
  void WriteSwitched(int column, int row, std::string_view text, const SwitchAttrs& attrs);

  // Fills the whole screen; the cell is also the background that a resize
  // gives the cells it adds.
  void Fill(std::uint8_t ch, std::uint8_t attr);
  void FillRect(const Rect& area, std::uint8_t ch, std::uint8_t attr);
  // A new size; what lies inside both sizes keeps its place, the rest is
  // cut off or new in the background cell. Pre: columns >= 1, rows >= 1.
  void Resize(int columns, int rows);
  // Moves the rows of `area` up by `lines`, blanking the freed rows in `attr`.
  void ScrollUp(const Rect& area, int lines, std::uint8_t attr);

  // The cells of `area` clipped to the screen; none when memory runs out.
  std::optional<SavedArea> Save(const Rect& area) const;
  void Restore(const SavedArea& saved);

  // The code page 437 bytes of a row (`from` to `to`, or all of it), for
  // tests and the console.
  std::string RowText(int row, int from, int to) const;
  std::string RowText(int row) const { return RowText(row, 1, columns_); }

 private:
  int columns_;
  Cell background_{' ', kNormalAttr};
  std::vector<Row> rows_;
};

}  // namespace morvak::tui
