#pragma once

#include "tui/screen/cell.h"

namespace morvak::tui {

// An open window as the toolkit keeps it, so that a resize of the screen can
// lay it out again: the toolkit takes every open window off the screen,
// changes the screen's size and shows them again in the order they were
// opened. A window adds itself to the toolkit's list when it opens and
// removes itself when it closes.
class OpenWindow {
 public:
  // The inner rectangle, which the text cursor standing in it follows.
  virtual const Rect& Inner() const = 0;
  // Takes the window off the screen, putting back what it covered, without
  // animation.
  virtual void RemoveForResize() = 0;
  // Fits the window to the screen's new size and shows it again; a window
  // that cannot save the screen under it closes instead.
  virtual void RestoreAfterResize() = 0;

 protected:
  ~OpenWindow() = default;
};

}  // namespace morvak::tui
