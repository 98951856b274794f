#pragma once

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>

#include "support/interval_timer.h"
#include "tui/screen/backend.h"
#include "tui/screen/console_text.h"
#include "tui/screen/event.h"
#include "tui/screen/screen.h"
#include "tui/views/mouse.h"

namespace morvak::tui {

// Waits the given number of milliseconds (the window animation's steps).
using DelayFunction = std::function<void(unsigned milliseconds)>;

// The one owner of the text-mode platform of a run: the virtual screen, the
// backend it is shown on, the mouse state, the console text driver, the
// interval timer and the queue of events read ahead. The driver makes one
// and passes it by reference to every window and screen; nothing in the
// toolkit keeps a global.
//
// Drawing goes into GetScreen(); it reaches the terminal with Flush(), which
// every read of an event does first, so a modal loop needs no flush of its
// own.
class Toolkit {
 public:
  // Pre: backend and timer outlive the toolkit.
  Toolkit(Backend& backend, support::IntervalTimer& timer);

  Screen& GetScreen() { return screen_; }
  Mouse& GetMouse() { return mouse_; }
  const Mouse& GetMouse() const { return mouse_; }
  ConsoleText& Console() { return console_; }
  Backend& GetBackend() { return backend_; }
  support::IntervalTimer& Timer() { return timer_; }

  // Windows need a terminal of at least 80 x 25 cells; without one every
  // window fails to open with kErrBadCoordinates.
  bool CanShowWindows() const;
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

  void SetDelay(DelayFunction delay) { delay_ = std::move(delay); }
  void Delay(unsigned milliseconds);

 private:
  std::array<ScreenRow, kScreenRows> ShownRows() const;
  std::optional<Event> Take(int timeoutMs);
  void Note(const Event& event);
  void ReadAhead();

  Backend& backend_;
  support::IntervalTimer& timer_;
  Screen screen_;
  Mouse mouse_;
  ConsoleText console_;
  CursorState cursor_;
  std::deque<Event> pending_;
  bool shiftHeld_ = false;
  DelayFunction delay_;
};

// What a state fed by an event loop says after each event.
enum class GestureState : std::uint8_t { Going, Done };

// The wait until no mouse button is held (after a click or a drag), fed by
// the caller's event loop an event at a time. A key, or the end of input,
// ends it too: it counts as releasing every button and stays queued for
// whoever reads next, so that a wait never outlives the keyboard.
class ButtonRelease {
 public:
  // Pre: toolkit outlives the wait.
  explicit ButtonRelease(Toolkit& toolkit) : toolkit_(&toolkit) {}

  // Whether no button is held, so the wait needs no (further) event.
  bool IsOver() const { return !toolkit_->GetMouse().IsAnyButtonHeld(); }
  // Pre: !IsOver(). The toolkit applied the event to the mouse when it read it.
  GestureState Feed(const Event& event);

 private:
  Toolkit* toolkit_;
};

}  // namespace morvak::tui
