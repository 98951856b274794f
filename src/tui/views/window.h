#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "tui/screen/cell.h"
#include "tui/screen/color_set.h"
#include "tui/screen/screen.h"
#include "tui/views/frame.h"
#include "tui/views/open_window.h"
#include "tui/views/option_set.h"
#include "tui/views/toolkit_errors.h"

namespace morvak::tui {

class Toolkit;

// Window options, combined with |:
// kWinFramed     a frame one cell outside the inner area
// kWinClear      the inner area is cleared when drawn
// kWinExplode    opens and closes with a growing and shrinking outline
// kWinSaveUnder  erasing puts back the screen it covered
// kWinResizable  the user may size it
// kWinZoomable   it may be zoomed to the limits
// kWinAltFrame   a frame look of its own while not active
using WindowOptions = OptionSet<struct WindowOptionKind>;
inline constexpr WindowOptions kWinFramed = WindowOptions::Bit(0x01);
inline constexpr WindowOptions kWinClear = WindowOptions::Bit(0x02);
inline constexpr WindowOptions kWinExplode = WindowOptions::Bit(0x04);
inline constexpr WindowOptions kWinSaveUnder = WindowOptions::Bit(0x08);
inline constexpr WindowOptions kWinResizable = WindowOptions::Bit(0x10);
inline constexpr WindowOptions kWinZoomable = WindowOptions::Bit(0x20);
inline constexpr WindowOptions kWinAltFrame = WindowOptions::Bit(0x40);

// Where a window's outer rectangle (its frame, or the inner area of a
// window without one) may lie, and how small and large it may be. A new
// window's maxima are the screen's size.
struct WindowLimits {
  int MinX = 1;
  int MinY = 1;
  int MaxX = kScreenWidth;
  int MaxY = kScreenRows;
  int MinWidth = 1;
  int MinHeight = 1;
  int MaxWidth = kScreenWidth;
  int MaxHeight = kScreenRows;

  friend bool operator==(const WindowLimits&, const WindowLimits&) = default;
};

// A text window on the toolkit's screen: an inner rectangle, an optional
// frame with its texts, hot spots, scroll bars and shadow, a color set,
// the screen it covers (put back when it is erased), and an error code with
// an error routine. Owned by the component built on it (entry screen,
// dialog box), which draws the inner area through SetContentDrawer.
// Coordinates are 1-based screen cells; inner-relative ones start at 1, 1.
class Window final : private OpenWindow {
 public:
  // Gets the window's unit code, its error code (the routine may change
  // it, say to 0 after showing it) and the error's own text, if any.
  using ErrorRoutine = std::function<void(std::uint8_t unitCode, std::uint16_t& code, std::string_view text)>;
  using ContentDrawer = std::function<void(Window&)>;
  // The limits for a screen of the given size, made from the current ones.
  using LimitsRule = std::function<WindowLimits(const WindowLimits& limits, int columns, int rows)>;

  static constexpr unsigned kExplodeStepMs = 2;

  // Pre: toolkit outlives the window. InitStatus() is kErrBadCoordinates
  // when the outer rectangle does not lie on the screen, the inner one is
  // empty, or there is no terminal to show windows on.
  Window(Toolkit& toolkit, const Rect& inner, const FrameChars& chars, const ColorSet& colors,
         WindowOptions options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  ToolkitError InitStatus() const { return initStatus_; }

  const Rect& Inner() const override { return inner_; }
  // The frame's rectangle; the inner one for a window without frame.
  Rect Outer() const { return OuterOf(inner_); }
  WindowOptions Options() const { return options_; }
  bool HasOption(WindowOptions option) const { return options_.Has(option); }
  void SetOptions(WindowOptions options) { options_ = options; }
  ColorSet& Colors() { return colors_; }
  const ColorSet& Colors() const { return colors_; }
  // The attribute of a color role on this terminal (color or monochrome).
  std::uint8_t Attr(ColorRole role) const;

  // The frame looks: the inactive one is a copy of the active one made at
  // construction and is used only with kWinAltFrame while not active.
  Frame& ActiveFrame() { return activeFrame_; }
  Frame& InactiveFrame() { return inactiveFrame_; }
  const Frame& CurrentFrame() const;
  void SetActive(bool active);

  const WindowLimits& Limits() const { return limits_; }
  void SetLimits(const WindowLimits& limits) { limits_ = limits; }
  // How the limits follow a change of the screen's size. Without a rule, a
  // maximum that lay on the screen's edge moves with the edge.
  void SetLimitsRule(LimitsRule rule) { limitsRule_ = std::move(rule); }
  // Whether the window may take `inner` under its limits. Changes nothing.
  bool CanTake(const Rect& inner) const;

  // Moves the whole window, or moves its lower-right corner, by DX, DY.
  // A rectangle the limits refuse is not taken: false, kErrBadCoordinates.
  bool MoveBy(int dx, int dy);
  bool ResizeBy(int dx, int dy);
  bool SetInner(const Rect& inner);

  // Zoom: the outer rectangle becomes the whole area the limits allow (no
  // larger than the maximum size); Unzoom brings the former one back.
  // Zooming a zoomed window fails with kErrZoomedTwice, one without
  // kWinZoomable with kErrNotSizeable; unzooming a window that is not zoomed
  // does nothing.
  bool Zoom();
  bool Unzoom();
  bool IsZoomed() const { return zoomed_; }

  // Saves the screen it covers and draws it (with the growing outline
  // under kWinExplode). False, with the error reported, when the window is
  // invalid, there is no terminal to show it on (kErrBadCoordinates) or
  // memory runs out (kErrNoMemory). A window made for a screen of another
  // size is first moved inside the screen as it is now.
  bool Open();
  // Takes it off the screen: under kWinSaveUnder the covered screen comes
  // back (after the shrinking outline under kWinExplode).
  void Erase();
  bool IsOpen() const { return open_; }
  // Draws frame, inner area and shadow again where it stands.
  void Redraw();
  void SetContentDrawer(ContentDrawer drawer) { drawer_ = std::move(drawer); }

  // Writing into the inner area, cut at its edges.
  void WriteText(int column, int row, std::string_view text, std::uint8_t attr);
  void FillInner(std::uint8_t ch, std::uint8_t attr);
  // Screen cell of an inner-relative one.
  int ScreenColumn(int column) const { return inner_.X1 + column - 1; }
  int ScreenRow(int row) const { return inner_.Y1 + row - 1; }

  // The code of a screen cell: a hot spot or scroll-bar part of the current
  // frame, HitCode::Frame elsewhere on it, HitCode::Inner inside,
  // HitCode::Outside off the window (its shadow included).
  HitCode HitTest(int column, int row) const;

  ToolkitError LastError() const { return lastError_; }
  void ClearError() { lastError_ = {}; }
  // Records the error and, when it has a number, calls the error routine,
  // which may change the code it keeps (to 0 once it is dealt with, say).
  void ReportError(std::uint16_t code, std::string_view text = {});
  void SetErrorRoutine(ErrorRoutine routine) { errorRoutine_ = std::move(routine); }
  std::uint8_t UnitCode() const { return unitCode_; }
  void SetUnitCode(std::uint8_t code) { unitCode_ = code; }

  Toolkit& GetToolkit() { return toolkit_; }

 private:
  // For the toolkit's resize of the screen: RemoveForResize takes an open
  // window off the screen (putting back what it covered, without
  // animation); RestoreAfterResize fits its limits to the screen's new
  // size, moves it inside the screen where it would stick out (a zoomed one
  // takes the new zoomed size) and shows it again. Neither reports errors.
  void RemoveForResize() override;
  void RestoreAfterResize() override;
  Rect OuterOf(const Rect& inner) const { return HasOption(kWinFramed) ? inner.Grown(1) : inner; }
  Rect InnerOf(const Rect& outer) const { return HasOption(kWinFramed) ? outer.Grown(-1) : outer; }
  // The limits for the screen's current size, when they were made for another.
  void FitLimitsToScreen();
  // `inner` moved so that the outer rectangle lies within the limits' places
  // or, where it is larger than they allow, within the screen; made smaller
  // only when it is larger than the screen.
  Rect FittedInner(const Rect& inner) const;
  Rect ZoomedInner() const;
  // The screen the window covers: outer rectangle and shadow.
  Rect Covered() const;
  void Draw();
  void DrawShadow(const Rect& outer);
  void Animate(bool growing);
  bool Apply(const Rect& inner);

  Toolkit& toolkit_;
  Rect inner_;
  WindowOptions options_;
  ColorSet colors_;
  Frame activeFrame_;
  Frame inactiveFrame_;
  WindowLimits limits_;
  LimitsRule limitsRule_;
  // The screen size limits_ were made for.
  int limitsColumns_;
  int limitsRows_;
  ToolkitError initStatus_;
  ToolkitError lastError_;
  std::uint8_t unitCode_ = 20;
  ErrorRoutine errorRoutine_;
  ContentDrawer drawer_;
  std::optional<SavedArea> under_;
  bool open_ = false;
  bool active_ = true;
  bool zoomed_ = false;
  Rect unzoomed_;
};

}  // namespace morvak::tui
