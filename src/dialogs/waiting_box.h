#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dialogs/box_layout.h"
#include "tui/views/toolkit.h"
#include "tui/views/window.h"

namespace morvak::dialogs {

// A box in the look of the message boxes, without buttons, that stays on the
// screen while the program waits for something outside it: a text and,
// under it, a status line that changes as the wait goes on. It reads no
// input. Owned by the caller; destroying it puts back the screen under it.
class WaitingBox {
 public:
  // Shows the box centred on the screen at once; it is as wide as its
  // title, its text (wrapped as in a message box) and this first status
  // need. Nothing is shown when no window can open.
  // Pre: toolkit outlives the box.
  WaitingBox(tui::Toolkit& toolkit, std::string_view title, std::string_view text,
             std::string_view status);
  ~WaitingBox();
  WaitingBox(const WaitingBox&) = delete;
  WaitingBox& operator=(const WaitingBox&) = delete;

  bool IsShown() const { return window_.IsOpen(); }
  // Shows `status` in place of the former one, cut to the box's width.
  void SetStatus(std::string_view status);

 private:
  WaitingBox(tui::Toolkit& toolkit, std::string_view title, WrappedText text, std::string_view status);
  void DrawContent(tui::Window& window) const;

  tui::Toolkit& toolkit_;
  std::vector<std::string> lines_;
  std::string status_;
  tui::Window window_;
};

}  // namespace morvak::dialogs
