#include "tui/views/window.h"

#include <algorithm>

#include "tui/views/toolkit.h"

namespace morvak::tui {

Window::Window(Toolkit& toolkit, const Rect& inner, const FrameChars& chars, const ColorSet& colors,
               WindowOptions options)
    : toolkit_(toolkit),
      inner_(inner),
      options_(options),
      colors_(colors),
      activeFrame_(chars),
      inactiveFrame_(chars),
      limitsColumns_(toolkit.GetScreen().Columns()),
      limitsRows_(toolkit.GetScreen().Rows()),
      unzoomed_(inner) {
  // The maxima start on the screen's edges; FitLimitsToScreen later recognises one still lying
  // there by comparing it with limitsColumns_ or limitsRows_.
  limits_.MaxX = limits_.MaxWidth = limitsColumns_;
  limits_.MaxY = limits_.MaxHeight = limitsRows_;
  if (HasOption(kWinFramed)) {
    // The frame takes one cell on each side, so 3 leaves one inner cell.
    limits_.MinWidth = 3;
    limits_.MinHeight = 3;
  }
  const Rect outer = Outer();
  const Rect screen = toolkit.GetScreen().Full();
  const bool onScreen = screen.Contains(outer.X1, outer.Y1) && screen.Contains(outer.X2, outer.Y2);
  // A bad rectangle throws nothing: the status stays for the window's life and Open refuses
  // because of it. outer leaves out the shadow, so a shadow beyond the edge does not count here.
  if (inner.IsEmpty() || !onScreen || !toolkit.CanShowWindows()) initStatus_ = kErrBadCoordinates;
  lastError_ = initStatus_;
}

Window::~Window() { Erase(); }

std::uint8_t Window::Attr(ColorRole role) const { return colors_.Attr(role, toolkit_.IsMonochrome()); }

const Frame& Window::CurrentFrame() const {
  return HasOption(kWinAltFrame) && !active_ ? inactiveFrame_ : activeFrame_;
}

void Window::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  Redraw();
}

bool Window::CanTake(const Rect& inner) const {
  if (inner.IsEmpty()) return false;
  const Rect outer = OuterOf(inner);
  return outer.X1 >= limits_.MinX && outer.Y1 >= limits_.MinY && outer.X2 <= limits_.MaxX &&
         outer.Y2 <= limits_.MaxY && outer.Width() >= limits_.MinWidth &&
         outer.Height() >= limits_.MinHeight && outer.Width() <= limits_.MaxWidth &&
         outer.Height() <= limits_.MaxHeight;
}

bool Window::Apply(const Rect& inner) {
  if (!CanTake(inner)) {
    ReportError(kErrBadCoordinates);
    return false;
  }
  if (!open_) {
    inner_ = inner;
    return true;
  }
  // The old cells go back before the new ones are saved. In the other order an overlapping save
  // would hold this window's own image and bring it back at the next restore.
  if (under_) toolkit_.GetScreen().Restore(*under_);
  inner_ = inner;
  under_ = toolkit_.GetScreen().Save(Covered());
  // The window is already off the screen here, so it becomes closed, with the new inner_ kept.
  if (!under_) {
    ReportError(kErrNoMemory);
    open_ = false;
    toolkit_.RemoveOpenWindow(*this);
    return false;
  }
  Draw();
  return true;
}

bool Window::MoveBy(int dx, int dy) { return Apply(inner_.Moved(dx, dy)); }

bool Window::ResizeBy(int dx, int dy) {
  return Apply({inner_.X1, inner_.Y1, inner_.X2 + dx, inner_.Y2 + dy});
}

bool Window::SetInner(const Rect& inner) { return Apply(inner); }

Rect Window::ZoomedInner() const {
  // Both the edge and the maximum size bound the corner: MinX 1, MaxX 80 and MaxWidth 60 end the
  // outer rectangle in column 60.
  const Rect outer{limits_.MinX, limits_.MinY,
                   std::min(limits_.MaxX, limits_.MinX + limits_.MaxWidth - 1),
                   std::min(limits_.MaxY, limits_.MinY + limits_.MaxHeight - 1)};
  return InnerOf(outer);
}

bool Window::Zoom() {
  if (zoomed_) {
    ReportError(kErrZoomedTwice);
    return false;
  }
  if (!HasOption(kWinZoomable)) {
    ReportError(kErrNotSizeable);
    return false;
  }
  // Apply overwrites inner_, so the former place is taken first and stored only once the zoom has
  // succeeded.
  const Rect former = inner_;
  if (!Apply(ZoomedInner())) return false;
  unzoomed_ = former;
  zoomed_ = true;
  return true;
}

bool Window::Unzoom() {
  if (!zoomed_) return true;
  if (!Apply(unzoomed_)) return false;
  zoomed_ = false;
  return true;
}

Rect Window::Covered() const {
  Rect covered = Outer();
  // Either look's shadow counts, because SetActive redraws with the other frame without saving the
  // screen again.
  const bool shadow = activeFrame_.HasShadow() || (HasOption(kWinAltFrame) && inactiveFrame_.HasShadow());
  if (shadow && HasOption(kWinFramed)) {
    covered.X2 += 2;
    covered.Y2 += 1;
  }
  return covered;
}

bool Window::Open() {
  if (initStatus_.Code() != 0) {
    ReportError(initStatus_);
    return false;
  }
  if (!toolkit_.CanShowWindows()) {
    ReportError(kErrBadCoordinates);
    return false;
  }
  if (open_) return true;
  // The screen may have changed size while the window was closed, when Settle skips it.
  if (limitsColumns_ != toolkit_.GetScreen().Columns() || limitsRows_ != toolkit_.GetScreen().Rows()) {
    FitLimitsToScreen();
    inner_ = FittedInner(inner_);
  }
  under_ = toolkit_.GetScreen().Save(Covered());
  if (!under_) {
    ReportError(kErrNoMemory);
    return false;
  }
  // The outline wipes its steps with under_, so it has to run after the save.
  if (HasOption(kWinExplode)) Animate(true);
  open_ = true;
  toolkit_.AddOpenWindow(*this);
  Draw();
  return true;
}

void Window::Erase() {
  if (!open_) return;
  if (HasOption(kWinExplode)) Animate(false);
  if (HasOption(kWinSaveUnder) && under_) toolkit_.GetScreen().Restore(*under_);
  under_.reset();
  open_ = false;
  toolkit_.RemoveOpenWindow(*this);
}

void Window::Redraw() {
  if (open_) Draw();
}

void Window::RemoveForResize() {
  if (open_ && HasOption(kWinSaveUnder) && under_) toolkit_.GetScreen().Restore(*under_);
}

void Window::RestoreAfterResize() {
  if (!open_) return;
  FitLimitsToScreen();
  if (zoomed_) {
    unzoomed_ = FittedInner(unzoomed_);
    inner_ = ZoomedInner();
  } else {
    inner_ = FittedInner(inner_);
  }
  under_ = toolkit_.GetScreen().Save(Covered());
  if (!under_) {
    open_ = false;
    toolkit_.RemoveOpenWindow(*this);
    return;
  }
  Draw();
}

void Window::FitLimitsToScreen() {
  const int columns = toolkit_.GetScreen().Columns();
  const int rows = toolkit_.GetScreen().Rows();
  if (limitsRule_) {
    limits_ = limitsRule_(limits_, columns, rows);
  } else {
    const auto follow = [](int& limit, int formerEdge, int edge) {
      // When a screen 132 wide shrinks to 80, a maximum of 132 becomes 80 while one of 100 stays
      // 100.
      if (limit == formerEdge) limit = edge;
    };
    follow(limits_.MaxX, limitsColumns_, columns);
    follow(limits_.MaxWidth, limitsColumns_, columns);
    follow(limits_.MaxY, limitsRows_, rows);
    follow(limits_.MaxHeight, limitsRows_, rows);
  }
  limitsColumns_ = columns;
  limitsRows_ = rows;
}

Rect Window::FittedInner(const Rect& inner) const {
  Rect outer = OuterOf(inner);
  // Keeps lo..hi inside low..high, moving it, or inside 1..edge when it is
  // longer than low..high; cuts it only when it is longer than 1..edge.
  const auto fit = [](int& lo, int& hi, int low, int high, int edge) {
    if (hi - lo > high - low) {
      low = 1;
      high = edge;
    }
    if (hi - lo > high - low) hi = lo + (high - low);
    // Columns 97..132 on a screen of 80 columns are 52 too far right and become 45..80.
    if (hi > high) {
      lo -= hi - high;
      hi = high;
    }
    if (lo < low) {
      hi += low - lo;
      lo = low;
    }
  };
  const Screen& screen = toolkit_.GetScreen();
  fit(outer.X1, outer.X2, std::max(limits_.MinX, 1), std::min(limits_.MaxX, screen.Columns()), screen.Columns());
  fit(outer.Y1, outer.Y2, std::max(limits_.MinY, 1), std::min(limits_.MaxY, screen.Rows()), screen.Rows());
  return InnerOf(outer);
}

void Window::Draw() {
  Screen& screen = toolkit_.GetScreen();
  const Rect outer = Outer();
  if (HasOption(kWinClear)) screen.FillRect(inner_, ' ', Attr(ColorRole::Text));
  if (HasOption(kWinFramed)) {
    const Frame& frame = CurrentFrame();
    frame.Draw(screen, outer, colors_, toolkit_.IsMonochrome());
    if (frame.HasShadow()) DrawShadow(outer);
  }
  // The drawer runs last, over the cleared area, and at each drawing, so it must be able to
  // produce the whole content again.
  if (drawer_) drawer_(*this);
}

void Window::DrawShadow(const Rect& outer) {
  Screen& screen = toolkit_.GetScreen();
  const std::uint8_t attr = Attr(CurrentFrame().ShadowRole());
  // Only attributes change, so the covered characters show through. For an outer rectangle 1..36
  // by 1..7 the shadow takes columns 37..38 of rows 2..8 and columns 3..36 of row 8.
  for (int row = outer.Y1 + 1; row <= outer.Y2 + 1; ++row) {
    screen.PutAttr(outer.X2 + 1, row, attr);
    screen.PutAttr(outer.X2 + 2, row, attr);
  }
  for (int column = outer.X1 + 2; column <= outer.X2; ++column) screen.PutAttr(column, outer.Y2 + 1, attr);
}

void Window::Animate(bool growing) {
  Screen& screen = toolkit_.GetScreen();
  const Rect outer = Outer();
  // A 36 x 7 window has 18 steps: growing, step 1 insets by 17 columns and 2 rows, step 17 by 1
  // column and 0 rows, and Draw shows the full size. With both sides below 4 there is at most one
  // step, so the loop and its divisions are skipped.
  const int steps = std::max(outer.Width(), outer.Height()) / 2;
  const Frame outline(CurrentFrame().Chars());
  for (int i = 1; i < steps; ++i) {
    const int step = growing ? i : steps - i;
    const int insetX = (outer.Width() / 2) * (steps - step) / steps;
    const int insetY = (outer.Height() / 2) * (steps - step) / steps;
    const Rect r{outer.X1 + insetX, outer.Y1 + insetY, outer.X2 - insetX, outer.Y2 - insetY};
    if (under_) screen.Restore(*under_);
    outline.Draw(screen, r, colors_, toolkit_.IsMonochrome());
    toolkit_.FlushStep(kExplodeStepMs);
    toolkit_.Delay(kExplodeStepMs);
  }
  if (under_) screen.Restore(*under_);
}

void Window::WriteText(int column, int row, std::string_view text, std::uint8_t attr) {
  if (row < 1 || row > inner_.Height()) return;
  Screen& screen = toolkit_.GetScreen();
  for (char ch : text) {
    if (column >= 1 && column <= inner_.Width()) {
      screen.Put(ScreenColumn(column), ScreenRow(row), {static_cast<std::uint8_t>(ch), attr});
    }
    // Cells cut off count too: "abcd" written at column -1 puts c in column 1 and d in column 2.
    ++column;
  }
}

void Window::FillInner(std::uint8_t ch, std::uint8_t attr) { toolkit_.GetScreen().FillRect(inner_, ch, attr); }

HitCode Window::HitTest(int column, int row) const {
  if (inner_.Contains(column, row)) return HitCode::Inner;
  if (!HasOption(kWinFramed)) return HitCode::Outside;
  return CurrentFrame().HitTest(Outer(), column, row);
}

void Window::ReportError(std::uint16_t code, std::string_view text) {
  lastError_ = ToolkitError(code);
  if (!lastError_.HasNumber() || !errorRoutine_) return;
  errorRoutine_(unitCode_, code, text);
  // The routine changed this method's own copy of the code; storing it now also replaces whatever
  // the routine did to lastError_ meanwhile.
  lastError_ = ToolkitError(code);
}

}  // namespace morvak::tui
