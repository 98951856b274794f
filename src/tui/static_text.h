#pragma once

#include <string>

namespace morvak::tui {

// A line of text in a dialog box at a box-relative row and column (1-based),
// drawn in the box's text color. It takes no focus and no input.
struct StaticText {
  int Row = 1;
  int Column = 1;
  std::string Text;
};

}  // namespace morvak::tui
