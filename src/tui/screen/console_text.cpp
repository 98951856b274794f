/*
 * Writes text to the screen byte by byte at a position it keeps, acting on control characters,
 * wrapping and scrolling, then hands the same text to the backend. A separate function converts
 * such text to UTF-8.
 */
#include "tui/screen/console_text.h"

#include <algorithm>

#include "support/cp437.h"

namespace morvak::tui {

void ConsoleText::Write(std::string_view text) {
  for (char ch : text) {
    switch (ch) {
      case '\r': column_ = 1; break;
      case '\n': NewLine(); break;
      case '\b': column_ = std::max(1, column_ - 1); break;
      case '\a': backend_.Bell(); break;
      default:
        // The wrap waits for the next character, so a line that exactly fills the row and then
        // "\r\n" moves down once, not twice.
        if (column_ > screen_.Columns()) {
          column_ = 1;
          NewLine();
        }
        screen_.Put(column_++, row_, {static_cast<std::uint8_t>(ch), attr_});
    }
  }
  backend_.EchoConsoleText(text);
}

void ConsoleText::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void ConsoleText::GoTo(int column, int row) {
  column_ = std::clamp(column, 1, screen_.Columns());
  row_ = std::clamp(row, 1, screen_.Rows());
}

void ConsoleText::KeepWithinRows(int rows) {
  if (row_ <= rows) return;
  // Scrolling by the excess keeps the current line visible: row 25 with 24 rows scrolls by one.
  screen_.ScrollUp(screen_.Full(), row_ - rows, attr_);
  row_ = rows;
}

void ConsoleText::NewLine() {
  if (row_ < screen_.Rows()) {
    ++row_;
    return;
  }
  screen_.ScrollUp(screen_.Full(), 1, attr_);
}

std::string ConsoleTextToUtf8(std::string_view text) {
  std::string out;
  for (char ch : text) {
    if (ch == '\r' || ch == '\a') continue;
    if (ch == '\n') {
      out += '\n';
      continue;
    }
    const char32_t glyph = support::Cp437ToUnicode(static_cast<std::uint8_t>(ch));
    support::AppendUtf8(out, glyph == 0 ? U' ' : glyph);
  }
  return out;
}

}  // namespace morvak::tui
