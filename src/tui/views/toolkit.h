#pragma once

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "support/interval_timer.h"
#include "tui/screen/backend.h"
#include "tui/screen/console_text.h"
#include "tui/screen/event.h"
#include "tui/screen/screen.h"
#include "tui/views/mouse.h"
#include "tui/views/open_window.h"

namespace morvak::tui {

// Waits the given number of milliseconds (the window animation's steps).
using DelayFunction = std::function<void(unsigned milliseconds)>;

// The size of the virtual screen for a terminal of the given size: the
// terminal's own, at least 80 x 24; 80 x 25 without a terminal (0 x 0).
std::pair<int, int> ScreenSizeFor(int terminalColumns, int terminalRows);

// The one owner of the text-mode platform of a run: the virtual screen, the
// backend it is shown on, the mouse state, the console text driver, the
// interval timer and the queue of events read ahead. The driver makes one
// and passes it by reference to every window and screen; nothing in the
// toolkit keeps a global.
//
// Drawing goes into GetScreen(); it reaches the terminal with Flush(), which
// every read of an event does first, so a modal loop needs no flush of its
// own.
//
// The screen is as large as the terminal, from 80 x 24 up. A resize takes
// effect when its event is read: the open windows are taken off, the
// screen changes its size (new cells in the background of its last Fill),
// and the windows come back in the order they were opened, each moved
// inside the new screen where it would stick out. While the terminal is
// smaller than 80 x 24 a notice stands in for the screen and the keys and
// mouse reports read are dropped, except Ctrl-C: from then on every read
// gives Ctrl-Break, so that the run ends as Ctrl-Break ends it.
class Toolkit {
 public:
  // Pre: backend and timer outlive the toolkit.
  Toolkit(Backend& backend, support::IntervalTimer& timer);

  Screen& GetScreen() { return screen_; }
  Mouse& GetMouse() { return mouse_; }
  const Mouse& GetMouse() const { return mouse_; }
  ConsoleText& Console() { return console_; }
  support::IntervalTimer& Timer() { return timer_; }

  // Windows need a terminal; without one every window fails to open with
  // kErrBadCoordinates.
  bool CanShowWindows() const;
  // The terminal, as of the last resize read, is smaller than 80 x 24.
  bool IsTerminalTooSmall() const;
  // While the terminal is too small: shows the notice and waits until it is
  // large enough, until Ctrl-C or until input ends. What is typed meanwhile
  // is dropped; events read ahead before stay queued.
  void WaitForRoom();
  // Ctrl-C came while the notice was shown: every read gives Ctrl-Break.
  bool IsQuitting() const { return quitting_; }
  // A terminal without colors: windows use the monochrome attributes.
  bool IsMonochrome() const { return !backend_.HasColors(); }

  // Console text: written on the screen and shown at once.
  void WriteConsole(std::string_view text);
  void WriteConsoleLine(std::string_view text);

  void SetCursor(const CursorState& cursor) { cursor_ = cursor; }
  const CursorState& Cursor() const { return cursor_; }
  void HideCursor() { cursor_.Shape = CursorShape::Hidden; }

  // Shows the screen with the mouse cursor (once the pointer's place is
  // known) and the text cursor.
  void Flush();
  // As Flush, for a step of an animation that the next one replaces
  // within `stepMs` milliseconds: the backend may leave it out.
  void FlushStep(unsigned stepMs);

  // The next event, after a Flush; waits until one comes. Key events set
  // the Shift state, mouse events move the mouse; a resize shows the
  // screen again. Once input has ended every read gives Esc, so that a
  // modal loop always ends.
  Event NextEvent();
  // An event if one is waiting, else none; does not wait.
  std::optional<Event> PollEvent();
  // Puts an event back to be read first.
  void PushBack(const Event& event) { pending_.push_front(event); }
  // Whether a key is waiting (reads ahead without waiting).
  bool KeyWaiting();

  // Whether Shift was held with the last key read.
  bool IsShiftHeld() const { return shiftHeld_; }

  // Waits for one key, then drops every waiting key and mouse report. End
  // of input counts as a key, so this never hangs without a terminal.
  void WaitForKey();
  // Drops the mouse reports read ahead and waiting; keys stay queued.
  void DiscardMouseEvents();

  void Bell() { backend_.Bell(); }
  // Drops the rest of the text being pasted, once none of it can be taken:
  // the pasted keys read ahead, then those the backend still has.
  void DropRestOfPaste();

  void SetDelay(DelayFunction delay) { delay_ = std::move(delay); }
  void Delay(unsigned milliseconds);

  // Open windows, bottom to top, so that a resize can lay them out again.
  // Each window keeps itself on this list while it is open.
  void AddOpenWindow(OpenWindow& window);
  void RemoveOpenWindow(OpenWindow& window);
  // Something drawn on the screen outside the windows that must follow a
  // resize (the status row is always the last row): called, with the
  // former number of rows, after the screen took its new size and before
  // the windows come back. One hook per owner.
  using ResizeHook = std::function<void(int formerRows)>;
  void SetResizeHook(const void* owner, ResizeHook hook);
  void ClearResizeHook(const void* owner);
  // A row of cells shown above every window and shadow while it is set (the
  // status row while it holds a prompt); the screen's own cells under it
  // stay as the windows leave them. One at a time; cells that do not span
  // the screen's width, or a row off the screen, are not shown.
  void SetTopRow(int row, ScreenRow cells) { topRow_.emplace(row, std::move(cells)); }
  void ClearTopRow() { topRow_.reset(); }

 private:
  const std::vector<ScreenRow>& ShownRows();
  // The first event put back or read ahead, else one from the backend.
  std::optional<Event> NextQueuedOrRead(int timeoutMs);
  // The next event from the backend that is not dropped (see the class
  // comment); none when none came in time or input ended.
  std::optional<Event> ReadBackend(int timeoutMs);
  // What an event read tells of the terminal: the Shift state, the mouse,
  // the terminal's size.
  void ApplyReadEvent(const Event& event);
  void ReadAhead();
  void ApplyResize(const ResizeEvent& resize);
  // The notice shown instead of the screen, at the terminal's own size.
  void PresentNotice();

  Backend& backend_;
  support::IntervalTimer& timer_;
  Screen screen_;
  Mouse mouse_;
  ConsoleText console_;
  CursorState cursor_;
  std::deque<Event> pending_;
  bool shiftHeld_ = false;
  DelayFunction delay_;
  // The terminal's size as of the last resize read.
  int terminalColumns_;
  int terminalRows_;
  bool quitting_ = false;
  std::vector<OpenWindow*> openWindows_;
  std::vector<std::pair<const void*, ResizeHook>> resizeHooks_;
  std::optional<std::pair<int, ScreenRow>> topRow_;
  // The rows last given to the backend, kept to reuse their memory.
  std::vector<ScreenRow> frame_;
};

}  // namespace morvak::tui
