#include "dialogs/waiting_box.h"

#include <algorithm>
#include <utility>

#include "dialogs/box_colors.h"

namespace morvak::dialogs {

namespace {

// Framed and cleared, opening and closing as the other boxes do; it cannot
// be moved or sized, since it reads no input.
constexpr tui::WindowOptions kWaitingBoxOptions =
    tui::kWinFramed | tui::kWinClear | tui::kWinExplode | tui::kWinSaveUnder;
constexpr int kWidthMargin = 4;
constexpr int kTitleMargin = 8;

// The widest part decides. With a longest line of 35, a status of 10 and a title of 30, the title
// counts as 38 and the result is 42, provided BoxMinWidth is not above 38.
int Width(int longestLine, std::string_view title, std::string_view status) {
  return std::max({longestLine, static_cast<int>(status.size()), BoxMinWidth,
                   static_cast<int>(title.size()) + kTitleMargin}) +
         kWidthMargin;
}

// A blank row above the text, the text, a blank row, the status and a blank
// row; centred on the screen.
tui::Rect CentredInner(int width, int textRows) {
  const int height = textRows + 4;
  const int x1 = (tui::kScreenWidth - width) / 2 + 1;
  const int y1 = (tui::kScreenRows - height) / 2 + 1;
  return {x1, y1, x1 + width - 1, y1 + height - 1};
}

int CentredColumn(std::string_view line, int width) {
  const int length = static_cast<int>(line.size());
  // A line of 10 in a width of 40 starts in column 16, with 15 blanks on both sides; a line that
  // fills the width or exceeds it starts in column 1.
  return length >= width ? 1 : (width - length) / 2 + 1;
}

}  // namespace

WaitingBox::WaitingBox(tui::Toolkit& toolkit, std::string_view title, std::string_view text,
                       std::string_view status)
    : WaitingBox(toolkit, title, WrapText(text, kMaxTextLines, kMaxTextWidth), status) {}

// The rectangle takes its row count from lines_, because text.Lines has been moved from by then.
// The class must therefore declare lines_ before window_: members are initialised in order of
// declaration.
WaitingBox::WaitingBox(tui::Toolkit& toolkit, std::string_view title, WrappedText text,
                       std::string_view status)
    : toolkit_(toolkit),
      lines_(std::move(text.Lines)),
      status_(status),
      window_(toolkit, CentredInner(Width(text.Longest, title, status), static_cast<int>(lines_.size())),
              tui::kBoxFrame, BoxColors, kWaitingBoxOptions) {
  tui::Frame& frame = window_.ActiveFrame();
  frame.SetShadow(true, tui::ColorRole::Shadow);
  if (!title.empty()) {
    frame.AddText(" " + std::string(title) + " ", tui::FramePlace::TopCentre, tui::ColorRole::Header);
  }
  // The callback holds this, so the object must not change its address while the window exists.
  window_.SetContentDrawer([this](tui::Window& window) { DrawContent(window); });
  if (window_.Open()) {
    toolkit_.HideCursor();
    toolkit_.Flush();
  }
}

WaitingBox::~WaitingBox() {
  if (window_.IsOpen()) {
    window_.Erase();
    toolkit_.Flush();
  }
}

void WaitingBox::SetStatus(std::string_view status) {
  // The window keeps the width worked out in the constructor; a longer status is cut when drawn.
  status_ = status;
  if (window_.IsOpen()) {
    window_.Redraw();
    toolkit_.Flush();
  }
}

void WaitingBox::DrawContent(tui::Window& window) const {
  const int width = window.Inner().Width();
  const std::uint8_t attr = window.Attr(tui::ColorRole::Text);
  int row = 2;
  for (const std::string& line : lines_) {
    window.WriteText(CentredColumn(line, width), row++, line, attr);
  }
  const std::string_view status = std::string_view(status_).substr(0, static_cast<std::size_t>(width));
  // After the loop row is the one below the text, so row + 1 leaves a blank row: three lines fill
  // rows 2 to 4 and the status goes to row 6.
  window.WriteText(CentredColumn(status, width), row + 1, status, attr);
}

}  // namespace morvak::dialogs
