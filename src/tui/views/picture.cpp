/*
 * Checks text against a picture position by position; FirstInadmissible leaves the length check to
 * Admits, so "123" against "99" gives 2.
 */
#include "tui/views/picture.h"

namespace morvak::tui {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool Picture::Admits(std::size_t position, char c) const {
  if (position >= mask_.size()) return false;
  switch (mask_[position]) {
    case '9':
      return IsDigit(c);
    case '#':
      return IsDigit(c) || c == '+' || c == '-' || c == ' ';
    default:
      return true;
  }
}

std::optional<std::size_t> Picture::FirstInadmissible(std::string_view text) const {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!Admits(i, text[i])) return i;
  }
  // Text shorter than the picture passes, empty text included.
  return std::nullopt;
}

}  // namespace morvak::tui
