#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace morvak::tui {

// The picture of an edit field: one picture character per position of the
// text, which also fixes the field's maximum length.
//   'X'  any character
//   '#'  a digit, a sign ('+' or '-') or a blank
//   '9'  a digit
// Any other picture character admits any character, like 'X'.
class Picture {
 public:
  Picture() = default;
  explicit Picture(std::string_view mask) : mask_(mask) {}

  // A picture of `length` 'X' characters.
  static Picture AnyText(std::size_t length) { return Picture(std::string(length, 'X')); }

  std::size_t MaxLength() const { return mask_.size(); }
  std::string_view Mask() const { return mask_; }

  // Whether `c` (a code page 437 byte) may stand at `position` of the text.
  // Positions at or beyond the maximum length admit nothing.
  bool Admits(std::size_t position, char c) const;

  // The first position of `text` whose character the picture does not admit,
  // including characters beyond the maximum length.
  std::optional<std::size_t> FirstInadmissible(std::string_view text) const;

 private:
  std::string mask_;
};

}  // namespace morvak::tui
