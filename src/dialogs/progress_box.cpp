#include "dialogs/progress_box.h"

#include <algorithm>
#include <string>
#include <variant>

#include "dialogs/box_colors.h"
#include "dialogs/box_layout.h"
#include "dialogs/window_decoration.h"
#include "support/cp437.h"
#include "tui/screen/key_codes.h"

namespace morvak::dialogs {

namespace {

constexpr std::string_view kTitle = " Prüfsumme "_cp437;
constexpr std::string_view kReading = "Lese ";
constexpr std::string_view kCancelHint = "Esc bricht ab";
constexpr int kTextRows = 3;
constexpr int kTextColumn = 3;

// The name part of a path: what follows its last '/'.
std::string_view NamePart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Pads the number to three characters, so that 7, 42 and 100 all end in the same column.
std::string PercentText(int percent) {
  std::string text = std::to_string(percent);
  return std::string(3 - std::min<std::size_t>(text.size(), 3), ' ') + text + " % gelesen";
}

int PercentOf(std::uint64_t done, std::uint64_t total) {
  // An empty total counts as finished, which also keeps the division below away from zero.
  if (total == 0 || done >= total) return 100;
  // Working in double avoids an overflow of 100 * done in 64 bits; the cast drops the fraction, so
  // 999 of 1000 gives 99.
  return static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(total));
}

}  // namespace

ProgressBox::ProgressBox(tui::Toolkit& toolkit, std::string_view fileName)
    : toolkit_(toolkit), name_(std::string(kReading) + std::string(NamePart(fileName))) {
  if (static_cast<int>(name_.size()) > kMaxTextWidth) name_.resize(static_cast<std::size_t>(kMaxTextWidth));
}

bool ProgressBox::Report(std::uint64_t done, std::uint64_t total) {
  if (closed_) return !cancelled_;
  const std::uint32_t now = toolkit_.Timer().ReadTimer();
  // The half second runs from the first report, not from the construction of the box.
  if (!start_) start_ = now;
  if (window_ == nullptr) {
    // The unsigned difference stays right when the 32-bit count wraps round between the two
    // readings.
    if (now - *start_ < kShowAfterCounts) return true;
    percent_ = PercentOf(done, total);
    Open();
    lastUpdate_ = now;
    lastKeyCheck_ = now;
    return !cancelled_;
  }
  // A window that failed to open is kept, so no later report tries again; the pass simply goes on
  // without a display.
  if (!IsShown()) return !cancelled_;
  if (now - lastUpdate_ >= kUpdateCounts) {
    lastUpdate_ = now;
    const int percent = PercentOf(done, total);
    // Redraws only when the whole percentage has changed, which spares a long pass needless screen
    // output.
    if (percent != percent_) {
      percent_ = percent;
      window_->Redraw();
      toolkit_.Flush();
    }
  }
  if (now - lastKeyCheck_ >= kKeyCheckCounts) {
    lastKeyCheck_ = now;
    ReadKeys();
  }
  return !cancelled_;
}

void ProgressBox::Open() {
  const tui::Screen& screen = toolkit_.GetScreen();
  // The 4 gives two free columns on each side of the name, as the text starts in column 3.
  const int width = std::max(static_cast<int>(name_.size()), BoxMinWidth) + 4;
  const int height = kTextRows + 2;
  // On 80 columns a width of 30 gives x1 = 26 and a right edge of 55, with 25 columns free on both
  // sides.
  const int x1 = (screen.Columns() - width) / 2 + 1;
  const int y1 = (screen.Rows() - height) / 2 + 1;
  window_ = std::make_unique<tui::Window>(toolkit_, tui::Rect{x1, y1, x1 + width - 1, y1 + height - 1},
                                          tui::kBoxFrame, BoxColors,
                                          tui::kWinFramed | tui::kWinClear | tui::kWinSaveUnder);
  tui::Frame& frame = window_->ActiveFrame();
  frame.SetShadow(true, tui::ColorRole::Shadow);
  frame.AddText(std::string(kTitle), tui::FramePlace::TopCentre, tui::ColorRole::Header);
  window_->SetLimits(BoxPositionLimits(window_->Limits(), screen.Columns(), screen.Rows()));
  window_->SetLimitsRule(BoxPositionLimits);
  // The callback holds this, so the object must stay at its address while the window exists;
  // copying is deleted for that class.
  window_->SetContentDrawer([this](tui::Window& window) { Draw(window); });
  if (!window_->Open()) return;
  toolkit_.HideCursor();
  toolkit_.Flush();
}

void ProgressBox::Draw(tui::Window& window) const {
  const std::uint8_t attr = window.Attr(tui::ColorRole::Text);
  window.WriteText(kTextColumn, 2, name_, attr);
  window.WriteText(kTextColumn, 3, PercentText(percent_), attr);
  window.WriteText(kTextColumn, 4, kCancelHint, attr);
}

void ProgressBox::ReadKeys() {
  bool resized = false;
  // Stops at the first cancelling key and leaves events after it unread.
  while (!cancelled_) {
    const auto event = toolkit_.PollEvent();
    if (!event) break;
    if (const auto* key = std::get_if<tui::KeyEvent>(&*event)) {
      cancelled_ = key->Code == tui::kKeyEsc || key->Code == tui::kKeyCtrlBreak;
    } else if (std::holds_alternative<tui::ResizeEvent>(*event)) {
      resized = true;
    }
  }
  if (resized) toolkit_.Flush();
}

void ProgressBox::Close() {
  // Set even when no window was ever opened, so that a later report cannot open one. The
  // destructor may call this again after an explicit Close; it then finds no window and returns.
  closed_ = true;
  if (window_ == nullptr) return;
  window_->Erase();
  window_.reset();
  toolkit_.Flush();
}

}  // namespace morvak::dialogs
