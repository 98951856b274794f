#pragma once

#include <cstdint>

namespace morvak::tui {

// The code of a screen cell as a window's HitTest gives it: the places the
// toolkit tells apart itself (0 to 5), and the hot spots a box's decoration
// puts on its frame (7 and up). A hot spot may carry any other code too.
enum class HitCode : std::uint8_t {
  Outside = 0,        // off the window (its shadow included)
  Inner = 1,          // the inner area
  Frame = 2,          // the frame, off every hot spot and scroll bar
  ScrollBack = 3,     // the arrow at the start of a scroll bar
  ScrollForward = 4,  // the arrow at its end
  ScrollTrack = 5,    // its track or slider
  MoveRegion = 7,     // top frame line: drag to move
  SizeCorner = 8,     // bottom right: drag to size
  ZoomClick = 9,      // not a place: the second click on the move region in time
  CloseBox = 10,      // top left: close as cancelled
};

}  // namespace morvak::tui
