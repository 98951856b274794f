#pragma once

#include "tui/views/gesture.h"

namespace morvak::tui {

class Toolkit;

// The wait until no mouse button is held (after a click or a drag). A key,
// or the end of input, ends it too: it counts as releasing every button and
// stays queued for whoever reads next, so that a wait never outlives the
// keyboard.
class ButtonRelease final : public Gesture {
 public:
  // Pre: toolkit outlives the wait.
  explicit ButtonRelease(Toolkit& toolkit) : toolkit_(&toolkit) {}

  bool IsOver() const override;
  GestureState Feed(const Event& event) override;

 private:
  Toolkit* toolkit_;
};

}  // namespace morvak::tui
