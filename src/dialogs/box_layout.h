#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tui/views/commands.h"

namespace morvak::dialogs {

// Minimum text width of every box.
inline constexpr int BoxMinWidth = 30;
// What a box shows at most of its message and of its button labels.
inline constexpr int kMaxTextLines = 15;
inline constexpr int kMaxTextWidth = 63;
inline constexpr int kMaxButtons = 5;
inline constexpr int kMaxLabelWidth = 20;
// Label of the help button, shown only when a help routine is installed; it
// gives tui::Command::Help.
inline constexpr std::string_view kHelpLabel = "&Hilfe";

// Lines of a wrapped text and the length of the longest of them.
struct WrappedText {
  std::vector<std::string> Lines;
  int Longest = 0;
};

// Width of a push button: the label without its hot-key "&", two columns of
// margin, at least 7 or 8 so that the label is centred with equal margins.
std::uint8_t ButtonWidth(std::string_view label);

// Breaks text into at most maxLines lines of at most maxWidth characters, at
// line feeds and, where a line is too long, at the last blank that fits.
// Pre: maxWidth >= 1.
WrappedText WrapText(std::string_view text, int maxLines, int maxWidth);

// Inclusive rectangle in 1-based screen (or box-relative) cells.
struct BoxRect {
  int X1 = 0;
  int Y1 = 0;
  int X2 = 0;
  int Y2 = 0;
  friend bool operator==(const BoxRect&, const BoxRect&) = default;
};

std::ostream& operator<<(std::ostream& out, const BoxRect& rect);

// One line of static text at a box-relative row and column.
struct TextPlace {
  int Row = 0;
  int Column = 0;
  std::string Text;
  friend bool operator==(const TextPlace&, const TextPlace&) = default;
};

std::ostream& operator<<(std::ostream& out, const TextPlace& place);

// One push button at a box-relative row and column.
struct ButtonPlace {
  int Row = 0;
  int Column = 0;
  int Width = 0;
  std::string Label;
  tui::Command Command = tui::Command::None;
  bool IsDefault = false;
  friend bool operator==(const ButtonPlace&, const ButtonPlace&) = default;
};

std::ostream& operator<<(std::ostream& out, const ButtonPlace& place);

// What a caller asks of a dialog box: the message, the title, the button
// labels separated by line feeds and the commands of the buttons.
struct BoxRequest {
  std::string_view Text;
  std::string_view Title;
  std::string_view Labels;
  std::span<const tui::Command> Commands;
  std::uint16_t CommandCount = 0;
  std::uint8_t DefaultButton = 0;
  std::uint8_t ExtraRows = 0;
  std::uint16_t HelpIndex = 0;
};

// Where everything of a dialog box stands. Inner is in screen cells; text and
// buttons are relative to the inner rectangle (row 1, column 1 is its first
// cell). Rows counts the text rows plus the caller's extra rows.
struct BoxLayout {
  BoxRect Inner;
  int Width = 0;
  int Rows = 0;
  std::vector<TextPlace> TextRows;
  std::vector<ButtonPlace> Buttons;
};

// Computes the layout of a dialog box centred on a screen of the given size.
// showHelp adds the "&Hilfe" button after the others.
BoxLayout LayoutDialogBox(const BoxRequest& request, int screenWidth, int screenRows,
                          bool showHelp);

}  // namespace morvak::dialogs
