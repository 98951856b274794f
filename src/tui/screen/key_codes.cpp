/*
 * Builds key codes from characters by searching one table of the US layout for the scan code and
 * joining it with the character part each key kind needs.
 */
#include "tui/screen/key_codes.h"

#include <string_view>

namespace morvak::tui {
namespace {

// Keys of the US layout by row, with their scan codes in the BIOS numbering.
struct KeyRow {
  std::uint8_t FirstScan;
  // Both strings of a row must have the same length, since one index reads both.
  std::string_view Plain;
  std::string_view Shifted;
};
constexpr KeyRow kRows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

}  // namespace

std::uint8_t ScanCodeOfAscii(char ch) {
  if (ch == ' ') return 0x39;
  for (const auto& row : kRows) {
    for (std::size_t i = 0; i < row.Plain.size(); ++i) {
      if (row.Plain[i] == ch || row.Shifted[i] == ch) {
        // For 'K' the third row matches at index 7, giving 1Eh + 7 = 25h.
        return static_cast<std::uint8_t>(row.FirstScan + i);
      }
    }
  }
  return 0;
}

KeyCode CtrlKey(char letter) {
  const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 32) : letter;
  // The 0 for a non-letter equals kKeyCtrlBreak, so check it before binding.
  if (upper < 'A' || upper > 'Z') return 0;
  return MakeKey(ScanCodeOfAscii(upper), static_cast<std::uint8_t>(upper - 'A' + 1));
}

KeyCode AltKey(char letterOrDigit) {
  const char ch = letterOrDigit;
  if (ch >= '1' && ch <= '9') return MakeKey(static_cast<std::uint8_t>(0x78 + ch - '1'), 0);
  if (ch == '0') return MakeKey(0x81, 0);
  const bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
  return letter ? MakeKey(ScanCodeOfAscii(ch), 0) : 0;
}

KeyCode CharKey(std::uint8_t ch) {
  // Bytes from 80h up have no US key and skip the search.
  const std::uint8_t scan = ch < 0x80 ? ScanCodeOfAscii(static_cast<char>(ch)) : 0;
  return MakeKey(scan, ch);
}

}  // namespace morvak::tui
