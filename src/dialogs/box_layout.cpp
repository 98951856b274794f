#include "dialogs/box_layout.h"

#include <algorithm>
#include <ostream>

namespace morvak::dialogs {

namespace {

constexpr int kButtonGap = 3;
constexpr int kWidthMargin = 4;
constexpr int kTitleMargin = 8;

bool IsBlank(char c) { return c == ' '; }

// Length of the first line when text must be broken at maxWidth by words.
// Pre: text.size() > maxWidth.
std::size_t WordBreak(std::string_view text, std::size_t maxWidth) {
  // end is the count of characters kept; text[end - 1] is the last of them.
  std::size_t end = maxWidth;
  while (end < text.size() && !IsBlank(text[end - 1])) ++end;
  while (end > 0 && IsBlank(text[end - 1])) --end;
  // The word across the limit does not fit, so the line ends before it: in "abc defgh" at width 5,
  // end runs to 9 and falls back to 3.
  if (end > maxWidth) {
    while (end > 0 && !IsBlank(text[end - 1])) --end;
    while (end > 0 && IsBlank(text[end - 1])) --end;
    // A first word longer than the whole line is split at the limit.
    if (end == 0) end = maxWidth;
  }
  // This is 0 when the first maxWidth characters are all blanks; the caller then stores an empty
  // line and advances by dropping the blanks.
  return end;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const BoxRect& rect) {
  return out << '(' << rect.X1 << ',' << rect.Y1 << ")-(" << rect.X2 << ',' << rect.Y2 << ')';
}

std::ostream& operator<<(std::ostream& out, const TextPlace& place) {
  return out << "row " << place.Row << " column " << place.Column << " \"" << place.Text << '"';
}

std::ostream& operator<<(std::ostream& out, const ButtonPlace& place) {
  return out << "button \"" << place.Label << "\" row " << place.Row << " column "
             << place.Column << " width " << place.Width << " command " << place.Command
             << (place.IsDefault ? " default" : "");
}

std::uint8_t ButtonWidth(std::string_view label) {
  int visible = static_cast<int>(label.size());
  if (label.find('&') != std::string_view::npos) --visible;
  if (visible + 2 >= 8) return static_cast<std::uint8_t>(visible + 2);
  // The width takes the parity of the label, which keeps both margins equal: "&Ok" gives 8,
  // "&Hilfe" 7.
  return visible % 2 == 0 ? 8 : 7;
}

WrappedText WrapText(std::string_view text, int maxLines, int maxWidth) {
  WrappedText result;
  const auto width = static_cast<std::size_t>(maxWidth);
  while (!text.empty() && static_cast<int>(result.Lines.size()) < maxLines) {
    std::string line;
    // A feed at the very end of the text adds no empty line, while two in a row give one.
    const std::size_t feed = text.find('\n');
    // A line feed ends the line whenever the part before it fits, so that no
    // line feed ever reaches the screen as a glyph.
    if (feed != std::string_view::npos && feed <= width) {
      line = text.substr(0, feed);
      text.remove_prefix(feed + 1);
    } else if (text.size() <= width) {
      line = text;
      text = {};
    } else {
      const std::size_t end = WordBreak(text, width);
      line = text.substr(0, end);
      text.remove_prefix(end);
      while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    }
    result.Longest = std::max(result.Longest, static_cast<int>(line.size()));
    result.Lines.push_back(std::move(line));
  }
  return result;
}

BoxLayout LayoutDialogBox(const BoxRequest& request, int screenWidth, int screenRows,
                          bool showHelp) {
  const WrappedText message = WrapText(request.Text, kMaxTextLines, kMaxTextWidth);
  const WrappedText labels = WrapText(request.Labels, kMaxButtons, kMaxLabelWidth);

  BoxLayout layout;
  layout.Rows = static_cast<int>(message.Lines.size()) + request.ExtraRows;

  int buttonsWidth = 0;
  for (const std::string& label : labels.Lines) buttonsWidth += ButtonWidth(label) + kButtonGap;
  if (buttonsWidth > 0 && showHelp) {
    buttonsWidth += ButtonWidth(kHelpLabel);
  } else if (buttonsWidth > kButtonGap) {
    buttonsWidth -= kButtonGap;
  }

  layout.Width = std::max({message.Longest, BoxMinWidth,
                           static_cast<int>(request.Title.size()) + kTitleMargin, buttonsWidth}) +
                 kWidthMargin;
  BoxRect& inner = layout.Inner;
  inner.X1 = (screenWidth - layout.Width) / 2 + 1;
  inner.X2 = inner.X1 + layout.Width - 1;
  inner.Y1 = (screenRows - (layout.Rows + 4)) / 2 + 1;
  inner.Y2 = inner.Y1 + layout.Rows + 3;

  const bool single = message.Lines.size() == 1;
  for (std::size_t i = 0; i < message.Lines.size(); ++i) {
    const std::string& line = message.Lines[i];
    const int length = static_cast<int>(line.size());
    int column = 3;
    if (single) column = length >= layout.Width ? 1 : (layout.Width - length) / 2 + 1;
    layout.TextRows.push_back({static_cast<int>(i) + 2, column, line});
  }

  const int buttonRow = layout.Rows + 3;
  const std::size_t commandsGiven =
      std::min<std::size_t>(request.CommandCount, request.Commands.size());
  int column = (inner.X2 - inner.X1 + 1) / 2 - buttonsWidth / 2;
  for (std::size_t k = 0; k < labels.Lines.size(); ++k) {
    const std::string& label = labels.Lines[k];
    const tui::Command command = k < commandsGiven ? request.Commands[k] : tui::Command::None;
    const int width = ButtonWidth(label);
    layout.Buttons.push_back(
        {buttonRow, column, width, label, command, k + 1 == request.DefaultButton});
    column += width + kButtonGap;
  }
  if (showHelp && !labels.Lines.empty()) {
    layout.Buttons.push_back({buttonRow, column, ButtonWidth(kHelpLabel), std::string(kHelpLabel),
                              tui::Command::Help, false});
  }
  return layout;
}

}  // namespace morvak::dialogs
