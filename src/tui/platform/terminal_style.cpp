/*
 * Derives terminal colors and flags from a DOS attribute with bit masks and one small table,
 * keeping no state between calls.
 */
#include "tui/platform/terminal_style.h"

namespace morvak::tui {

int AnsiColorOf(int dosColor) {
  // The table swaps bits 0 and 2, so 12 (8 | 4) gives 8 | 1 = 9.
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[dosColor & 7] | (dosColor & 8);
}

TerminalStyle StyleOf(std::uint8_t attr, int colors) {
  const int foreground = attr & 0x0F;
  const int background = (attr >> 4) & 0x07;
  TerminalStyle style;
  style.Blink = (attr & 0x80) != 0;
  if (colors >= 16) {
    style.Foreground = AnsiColorOf(foreground);
    style.Background = AnsiColorOf(background);
    return style;
  }
  if (colors >= 8) {
    style.Foreground = AnsiColorOf(foreground & 7);
    style.Background = AnsiColorOf(background);
    style.Bold = (foreground & 8) != 0;
    return style;
  }
  // Mask 0x77 ignores brightness, so 0x08 is invisible too.
  style.Invisible = (attr & 0x77) == 0 && !style.Blink;
  style.Reverse = background != 0;
  style.Bold = (foreground & 8) != 0;
  // Reverse wins over underline: 0x71 is only reversed.
  style.Underline = !style.Reverse && (foreground & 7) == 1;
  return style;
}

}  // namespace morvak::tui
