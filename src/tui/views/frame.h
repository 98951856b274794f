#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tui/screen/cell.h"
#include "tui/screen/color_set.h"
#include "tui/screen/screen.h"
#include "tui/views/hit_code.h"

namespace morvak::tui {

// The eight characters of a frame in role order: upper left, lower left,
// upper right, lower right, top, bottom, left, right.
using FrameChars = std::array<std::uint8_t, 8>;

inline constexpr FrameChars kSingleFrame{0xDA, 0xC0, 0xBF, 0xD9, 0xC4, 0xC4, 0xB3, 0xB3};  // ┌└┐┘──││
inline constexpr FrameChars kBoxFrame{0xD5, 0xD4, 0xB8, 0xBE, 0xCD, 0xCD, 0xB3, 0xB3};     // ╒╘╕╛══││

enum class FrameCorner : std::uint8_t { TopLeft, TopRight, BottomLeft, BottomRight };

// Where a text stands on the frame: left, centred or right on the top or
// bottom line (one cell inside the corners), or at an offset from a corner.
enum class FramePlace : std::uint8_t { TopLeft, TopCentre, TopRight, BottomLeft, BottomCentre, BottomRight };

enum class Orientation : std::uint8_t { Horizontal, Vertical };

// A scroll bar in the frame: horizontal ones in the bottom line, from
// StartOffset columns right of the lower-left corner to EndOffset columns
// from the lower-right corner (negative: to its left); vertical ones in the
// right line, from StartOffset rows below the upper-right corner to
// EndOffset rows from the lower-right corner. An arrow stands at each end,
// the track between them, the slider on the track where Value lies in
// Min..Max. A bar shorter than three cells is not drawn.
struct ScrollBar {
  Orientation Direction = Orientation::Horizontal;
  int StartOffset = 1;
  int EndOffset = -1;
  std::int32_t Min = 0;
  std::int32_t Max = 0;
  std::int32_t Value = 0;
  std::uint8_t SliderChar = 0xFE;  // ■
  std::uint8_t TrackChar = 0xB0;   // ░
  ColorRole TrackRole = ColorRole::ScrollBar;
  ColorRole SliderRole = ColorRole::Slider;
  ColorRole ArrowRole = ColorRole::HotSpot;
};

// The look of a window's frame: its characters, the texts and hot spots on
// it, its scroll bars and its shadow. A window has one for when it is
// active and, optionally, another for when it is not. Positions are kept
// relative to the corners, so they follow a move or a resize.
class Frame {
 public:
  explicit Frame(const FrameChars& chars = kSingleFrame) : chars_(chars) {}

  const FrameChars& Chars() const { return chars_; }

  // Texts longer than the line (less its corners) are cut.
  void AddText(std::string_view text, FramePlace place, ColorRole role = ColorRole::Header);
  // A text starting `dx` columns from a corner (negative: to its left) on
  // that corner's line; cut at the frame's edges.
  void AddTextAt(std::string_view text, FrameCorner corner, int dx, ColorRole role);

  // Hot spots; where they overlap, the one added last wins.
  // `width` cells from `dx` columns off a corner, on its line.
  void AddHotSpot(HitCode code, FrameCorner corner, int dx, int width);
  // Centred on the top line, as wide as the inner area less `lessThanInner`.
  void AddTopHotSpot(HitCode code, int lessThanInner);
  // The whole top line.
  void AddTopSideHotSpot(HitCode code);

  // Returns the bar's index for SetScrollValue.
  std::size_t AddScrollBar(const ScrollBar& bar);
  void SetScrollValue(std::size_t index, std::int32_t value);

  void SetShadow(bool on, ColorRole role = ColorRole::Shadow) {
    shadow_ = on;
    shadowRole_ = role;
  }
  bool HasShadow() const { return shadow_; }
  ColorRole ShadowRole() const { return shadowRole_; }

  // Draws lines, scroll bars and texts around `outer` (the frame's own
  // cells); the shadow is the window's to draw.
  void Draw(Screen& screen, const Rect& outer, const ColorSet& colors, bool monochrome) const;
  // The code of the cell (column, row) of a frame drawn around `outer`:
  // a hot spot's code, a scroll bar part, HitCode::Frame elsewhere on the
  // frame, HitCode::Outside off it (the inner area included).
  HitCode HitTest(const Rect& outer, int column, int row) const;

 private:
  struct Text {
    std::string Bytes;
    bool Placed;  // at Corner + Dx; otherwise at Place
    FramePlace Place;
    FrameCorner Corner;
    int Dx;
    ColorRole Role;
  };
  enum class SpotSpan : std::uint8_t { AtCorner, TopCentred, TopSide };
  struct Spot {
    HitCode Code;
    SpotSpan Span;
    FrameCorner Corner;
    int Dx;
    int Width;
  };
  // The first cell and the length of a spot on the frame around `outer`.
  struct Span {
    int Column;
    int Row;
    int Length;
  };

  Span SpanOf(const Spot& spot, const Rect& outer) const;
  Span SpanOf(const ScrollBar& bar, const Rect& outer) const;
  void DrawText(Screen& screen, const Rect& outer, const Text& text, std::uint8_t attr) const;
  void DrawScrollBar(Screen& screen, const Rect& outer, const ScrollBar& bar, const ColorSet& colors,
                     bool monochrome) const;

  FrameChars chars_;
  std::vector<Text> texts_;
  std::vector<Spot> spots_;
  std::vector<ScrollBar> bars_;
  bool shadow_ = false;
  ColorRole shadowRole_ = ColorRole::Shadow;
};

// The cell of a corner of `outer`.
int CornerColumn(const Rect& outer, FrameCorner corner);
int CornerRow(const Rect& outer, FrameCorner corner);

}  // namespace morvak::tui
