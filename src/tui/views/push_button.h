#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tui/views/commands.h"

namespace morvak::tui {

// A push button of a dialog box: a label whose '&' marks the next character
// as the hot key, a place and width in the box, the command it gives when
// pressed, its help index and whether it is the box's default button.
class PushButton {
 public:
  PushButton(std::string_view label, int column, int row, int width, tui::Command command,
             std::uint16_t helpIndex = 0, bool isDefault = false);

  const std::string& Label() const { return label_; }
  // The label as shown: without the '&'.
  const std::string& Caption() const { return caption_; }
  // Index into Caption() of the hot-key character, if the label has one.
  std::optional<std::size_t> HotKeyIndex() const { return hotKeyIndex_; }
  int Column() const { return column_; }
  int Row() const { return row_; }
  int Width() const { return width_; }
  tui::Command Command() const { return command_; }
  std::uint16_t HelpIndex() const { return helpIndex_; }
  bool IsDefault() const { return isDefault_; }
  void SetDefault(bool isDefault) { isDefault_ = isDefault; }

  // The button's face, Width() cells: the caption centred in blanks (cut
  // when the button is narrower than its caption).
  std::string Face() const;
  // Column within Face() where the caption begins.
  int CaptionOffset() const;

  // Whether the DOS key code (scan code * 256 + character) presses the
  // button: Alt with its hot-key letter or digit always, the character itself
  // in either case only when `plainLetters` (no edit field wants it).
  bool MatchesKey(std::uint16_t keyCode, bool plainLetters) const;

  // Whether the box-relative cell (column, row) lies on the button.
  bool Contains(int column, int row) const {
    return row == row_ && column >= column_ && column < column_ + width_;
  }

 private:
  std::string label_;
  std::string caption_;
  std::optional<std::size_t> hotKeyIndex_;
  int column_;
  int row_;
  int width_;
  tui::Command command_;
  std::uint16_t helpIndex_;
  bool isDefault_;
};

// The upper-case form of a code page 437 letter (ASCII and the umlauts).
char UpperCp437(char c);

}  // namespace morvak::tui
