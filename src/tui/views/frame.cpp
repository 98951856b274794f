#include "tui/views/frame.h"

#include <algorithm>

namespace morvak::tui {
namespace {

// Indexes into FrameChars, so the order must match the one documented there.
enum FrameRole { kUpperLeft, kLowerLeft, kUpperRight, kLowerRight, kTop, kBottom, kLeft, kRight };

constexpr std::uint8_t kArrowLeft = 0x11;   // ◄
constexpr std::uint8_t kArrowRight = 0x10;  // ►
constexpr std::uint8_t kArrowUp = 0x1E;     // ▲
constexpr std::uint8_t kArrowDown = 0x1F;   // ▼

bool IsTop(FramePlace place) {
  return place == FramePlace::TopLeft || place == FramePlace::TopCentre || place == FramePlace::TopRight;
}

}  // namespace

int CornerColumn(const Rect& outer, FrameCorner corner) {
  return corner == FrameCorner::TopLeft || corner == FrameCorner::BottomLeft ? outer.X1 : outer.X2;
}

int CornerRow(const Rect& outer, FrameCorner corner) {
  return corner == FrameCorner::TopLeft || corner == FrameCorner::TopRight ? outer.Y1 : outer.Y2;
}

void Frame::AddText(std::string_view text, FramePlace place, ColorRole role) {
  texts_.push_back({std::string(text), false, place, FrameCorner::TopLeft, 0, role});
}

void Frame::AddTextAt(std::string_view text, FrameCorner corner, int dx, ColorRole role) {
  texts_.push_back({std::string(text), true, FramePlace::TopLeft, corner, dx, role});
}

void Frame::AddHotSpot(HitCode code, FrameCorner corner, int dx, int width) {
  spots_.push_back({code, SpotSpan::AtCorner, corner, dx, width});
}

void Frame::AddTopHotSpot(HitCode code, int lessThanInner) {
  spots_.push_back({code, SpotSpan::TopCentred, FrameCorner::TopLeft, 0, lessThanInner});
}

void Frame::AddTopSideHotSpot(HitCode code) {
  spots_.push_back({code, SpotSpan::TopSide, FrameCorner::TopLeft, 0, 0});
}

std::size_t Frame::AddScrollBar(const ScrollBar& bar) {
  bars_.push_back(bar);
  // The index stays valid because bars are only ever appended.
  return bars_.size() - 1;
}

void Frame::SetScrollValue(std::size_t index, std::int32_t value) {
  // An unknown index is ignored. The bar needs Min <= Max, as std::clamp requires.
  if (index < bars_.size()) bars_[index].Value = std::clamp(value, bars_[index].Min, bars_[index].Max);
}

Frame::Span Frame::SpanOf(const Spot& spot, const Rect& outer) const {
  switch (spot.Span) {
    case SpotSpan::AtCorner:
      return {CornerColumn(outer, spot.Corner) + spot.Dx, CornerRow(outer, spot.Corner), spot.Width};
    case SpotSpan::TopCentred: {
      // With X1 = 1, an outer width of 20 and 4 cells left out, the width is 14 and the spot
      // covers columns 4 to 17.
      const int width = outer.Width() - 2 - spot.Width;
      return {outer.X1 + (outer.Width() - width) / 2, outer.Y1, std::max(width, 0)};
    }
    case SpotSpan::TopSide: return {outer.X1, outer.Y1, outer.Width()};
  }
  // A length of 0 matches no cell in HitTest.
  return {0, 0, 0};
}

Frame::Span Frame::SpanOf(const ScrollBar& bar, const Rect& outer) const {
  if (bar.Direction == Orientation::Horizontal) {
    const int first = outer.X1 + bar.StartOffset;
    // The end cell counts too, hence the + 1: with X1 = 1, X2 = 20 and offsets 1 and -1, the bar
    // runs from column 2 to 19, 18 cells.
    return {first, outer.Y2, outer.X2 + bar.EndOffset - first + 1};
  }
  const int first = outer.Y1 + bar.StartOffset;
  return {outer.X2, first, outer.Y2 + bar.EndOffset - first + 1};
}

void Frame::Draw(Screen& screen, const Rect& outer, const ColorSet& colors, bool monochrome) const {
  const std::uint8_t attr = colors.Attr(ColorRole::Frame, monochrome);
  for (int column = outer.X1 + 1; column < outer.X2; ++column) {
    screen.Put(column, outer.Y1, {chars_[kTop], attr});
    screen.Put(column, outer.Y2, {chars_[kBottom], attr});
  }
  for (int row = outer.Y1 + 1; row < outer.Y2; ++row) {
    screen.Put(outer.X1, row, {chars_[kLeft], attr});
    screen.Put(outer.X2, row, {chars_[kRight], attr});
  }
  screen.Put(outer.X1, outer.Y1, {chars_[kUpperLeft], attr});
  screen.Put(outer.X1, outer.Y2, {chars_[kLowerLeft], attr});
  screen.Put(outer.X2, outer.Y1, {chars_[kUpperRight], attr});
  screen.Put(outer.X2, outer.Y2, {chars_[kLowerRight], attr});
  // Bars and texts overwrite the border cells drawn above, so they must follow them; where a text
  // meets a bar, the text wins.
  for (const auto& bar : bars_) DrawScrollBar(screen, outer, bar, colors, monochrome);
  for (const auto& text : texts_) DrawText(screen, outer, text, colors.Attr(text.Role, monochrome));
}

void Frame::DrawText(Screen& screen, const Rect& outer, const Text& text, std::uint8_t attr) const {
  if (text.Placed) {
    const int row = CornerRow(outer, text.Corner);
    int column = CornerColumn(outer, text.Corner) + text.Dx;
    for (char ch : text.Bytes) {
      // Clipped cell by cell, while the column advances regardless, so the remaining characters
      // keep their places. A text starting 2 left of the right corner shows its first three
      // characters.
      if (column >= outer.X1 && column <= outer.X2) {
        screen.Put(column, row, {static_cast<std::uint8_t>(ch), attr});
      }
      ++column;
    }
    return;
  }
  // Leaves both corners free; the maximum keeps a very narrow frame from giving a negative length.
  const int room = std::max(outer.Width() - 2, 0);
  const std::string_view bytes = std::string_view(text.Bytes).substr(0, static_cast<std::size_t>(room));
  const int length = static_cast<int>(bytes.size());
  const int row = IsTop(text.Place) ? outer.Y1 : outer.Y2;
  int column = outer.X1 + 1;
  switch (text.Place) {
    case FramePlace::TopCentre:
    case FramePlace::BottomCentre: column = outer.X1 + (outer.Width() - length) / 2; break;
    case FramePlace::TopRight:
    // The last character lands on X2 - 1, just inside the corner.
    case FramePlace::BottomRight: column = outer.X2 - length; break;
    default: break;
  }
  screen.WriteText(column, row, bytes, attr);
}

void Frame::DrawScrollBar(Screen& screen, const Rect& outer, const ScrollBar& bar,
                          const ColorSet& colors, bool monochrome) const {
  const Span span = SpanOf(bar, outer);
  // Two arrows and at least one track cell are needed; this also keeps the track - 1 below from
  // going negative.
  if (span.Length < 3) return;
  const bool horizontal = bar.Direction == Orientation::Horizontal;
  const auto put = [&](int i, std::uint8_t ch, ColorRole role) {
    const Cell cell{ch, colors.Attr(role, monochrome)};
    if (horizontal) {
      screen.Put(span.Column + i, span.Row, cell);
    } else {
      screen.Put(span.Column, span.Row + i, cell);
    }
  };
  put(0, horizontal ? kArrowLeft : kArrowUp, bar.ArrowRole);
  put(span.Length - 1, horizontal ? kArrowRight : kArrowDown, bar.ArrowRole);
  const int track = span.Length - 2;
  for (int i = 0; i < track; ++i) put(1 + i, bar.TrackChar, bar.TrackRole);
  // Widened to 64 bits because Max - Min can exceed 32 bits.
  const std::int64_t range = static_cast<std::int64_t>(bar.Max) - bar.Min;
  const std::int64_t offset = static_cast<std::int64_t>(bar.Value) - bar.Min;
  // Value = Min gives the first track cell and Max the last. With 16 track cells, range 0 to 100
  // and value 50, it is 50 * 15 / 100 = 7, the eighth cell. An empty range puts the slider at the
  // start and avoids dividing by zero.
  const int slider = range <= 0 ? 0 : static_cast<int>(offset * (track - 1) / range);
  put(1 + std::clamp(slider, 0, track - 1), bar.SliderChar, bar.SliderRole);
}

HitCode Frame::HitTest(const Rect& outer, int column, int row) const {
  const bool onFrame = outer.Contains(column, row) && !outer.Grown(-1).Contains(column, row);
  if (!onFrame) return HitCode::Outside;
  for (auto spot = spots_.rbegin(); spot != spots_.rend(); ++spot) {
    const Span span = SpanOf(*spot, outer);
    if (row == span.Row && column >= span.Column && column < span.Column + span.Length) return spot->Code;
  }
  for (const auto& bar : bars_) {
    const Span span = SpanOf(bar, outer);
    if (span.Length < 3) continue;
    const bool horizontal = bar.Direction == Orientation::Horizontal;
    const int along = horizontal ? column - span.Column : row - span.Row;
    const bool onLine = horizontal ? row == span.Row : column == span.Column;
    if (!onLine || along < 0 || along >= span.Length) continue;
    if (along == 0) return HitCode::ScrollBack;
    if (along == span.Length - 1) return HitCode::ScrollForward;
    return HitCode::ScrollTrack;
  }
  return HitCode::Frame;
}

}  // namespace morvak::tui
