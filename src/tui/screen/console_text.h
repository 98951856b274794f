#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tui/screen/backend.h"
#include "tui/screen/screen.h"

namespace morvak::tui {

// The console text driver: writes code page 437 text onto the screen like
// a teletype (carriage return, line feed, backspace and bell act; every
// other byte is shown as its glyph), wraps at the right edge and scrolls the
// whole screen up at the bottom. Every text also goes to the backend's echo,
// so that it stays readable where the backend puts it. Owned by the Toolkit.
class ConsoleText {
 public:
  ConsoleText(Screen& screen, Backend& backend) : screen_(screen), backend_(backend) {}

  void Write(std::string_view text);
  // The text, then carriage return and line feed.
  void WriteLine(std::string_view text);

  // Where the next character goes (1-based).
  int Column() const { return column_; }
  int Row() const { return row_; }
  void GoTo(int column, int row);
  // Before the screen shrinks to `rows` rows: scrolls the screen up so that
  // the line being written stays on it, as a terminal keeps its last lines.
  void KeepWithinRows(int rows);
  std::uint8_t Attr() const { return attr_; }

 private:
  void NewLine();

  Screen& screen_;
  Backend& backend_;
  int column_ = 1;
  int row_ = 1;
  std::uint8_t attr_ = kNormalAttr;
};

// Console text as UTF-8 lines for a plain output: line feeds end lines,
// carriage returns and bells are dropped, every other byte is its glyph.
std::string ConsoleTextToUtf8(std::string_view text);

}  // namespace morvak::tui
