#pragma once

#include <cstdint>

#include "tui/screen/event.h"

namespace morvak::tui {

// What a gesture says after each event it is fed.
enum class GestureState : std::uint8_t { Going, Done };

// Something the operator does over several events (a drag, a keyboard move,
// the wait for the mouse buttons' release): a state that the one event loop
// of its owner feeds, an event at a time, until it is done. A gesture never
// waits for an event itself.
class Gesture {
 public:
  virtual ~Gesture() = default;

  // Whether the gesture needs no (further) event.
  virtual bool IsOver() const = 0;
  // Pre: !IsOver(). The toolkit has applied the event to its state (the
  // mouse, the Shift state) when it read it.
  virtual GestureState Feed(const Event& event) = 0;
};

}  // namespace morvak::tui
