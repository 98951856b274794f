#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "tui/screen/cell.h"
#include "tui/screen/event.h"
#include "tui/screen/screen.h"

namespace morvak::tui {

enum class CursorShape : std::uint8_t { Hidden, Underline, Block };

// The text cursor: where typing goes and how it looks (a block for insert
// mode, say). Columns and rows are 1-based screen cells.
struct CursorState {
  int Column = 1;
  int Row = 1;
  CursorShape Shape = CursorShape::Hidden;

  friend bool operator==(const CursorState&, const CursorState&) = default;
};

// The platform under the toolkit: shows finished screens and gives events.
// The terminal backend, the backend for runs without a terminal and the
// scripted backend of the tests implement it; the Toolkit owns the screen
// and uses one backend by reference.
class Backend {
 public:
  virtual ~Backend() = default;

  // Size of the terminal in cells; 0 x 0 when there is none. The screens
  // need at least 80 x 24.
  virtual int Columns() const = 0;
  virtual int Rows() const = 0;
  // False on a terminal without colors: the toolkit then uses the
  // monochrome attribute of each color pair.
  virtual bool HasColors() const = 0;
  // Whether the terminal reports the mouse.
  virtual bool HasMouse() const = 0;

  // Shows the rows, top to bottom, and the cursor: the toolkit's screen, as
  // large as the terminal, or a notice of the terminal's own size while it
  // is too small for the screen. Pre: every row is as long as the first.
  virtual void Present(std::span<const ScreenRow> rows, const CursorState& cursor) = 0;
  // As Present, for a passing screen that the next one replaces within
  // `stepMs` milliseconds (a step of a window's opening animation): a
  // backend may leave such steps out to save output. By default each is
  // shown.
  virtual void PresentStep(std::span<const ScreenRow> rows, const CursorState& cursor, unsigned stepMs) {
    static_cast<void>(stepMs);
    Present(rows, cursor);
  }
  // The next event, waiting at most `timeoutMs` milliseconds (a negative
  // value waits until one comes, or input ends). None when nothing came.
  virtual std::optional<Event> ReadEvent(int timeoutMs) = 0;
  // Input that has arrived but was not read yet is dropped.
  virtual void DiscardInput() = 0;
  // The rest of the text the terminal is pasting, read or not, is dropped
  // at once; what follows the paste stays. Nothing outside a paste.
  virtual void DropRestOfPaste() = 0;
  // No event can come any more (standard input closed, script played out).
  virtual bool IsInputEnded() const = 0;

  virtual void Bell() = 0;
  // Console text (code page 437) as it is written, for a place where it
  // stays readable: standard output without a terminal, the terminal's
  // normal screen after the run.
  virtual void EchoConsoleText(std::string_view text) = 0;
};

}  // namespace morvak::tui
