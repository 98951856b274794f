#pragma once

#include <cstdint>

namespace morvak::tui {

// How a terminal shows one DOS attribute. Colors are ANSI color numbers
// (0-7, and 8-15 for the bright ones on a 16-color terminal).
struct TerminalStyle {
  int Foreground = 7;
  int Background = 0;
  bool Bold = false;
  bool Blink = false;
  bool Reverse = false;
  bool Underline = false;
  bool Invisible = false;  // shown as a blank

  friend bool operator==(const TerminalStyle&, const TerminalStyle&) = default;
};

// The ANSI number of a DOS color 0-15: DOS counts blue, green, cyan, red,
// ANSI red, green, yellow, blue, so red and blue (and cyan and brown)
// trade places; brightness stays bit 3.
int AnsiColorOf(int dosColor);

// The style of a DOS attribute on a terminal with `colors` colors: 16
// (bright colors of their own), 8 (a bright foreground becomes bold, a
// bright background its dark form) or fewer, where the attribute is read as
// a monochrome one: light background reverse, bright foreground bold,
// foreground 1 underlined, black on black invisible. Bit 7 is blink.
TerminalStyle StyleOf(std::uint8_t attr, int colors);

}  // namespace morvak::tui
