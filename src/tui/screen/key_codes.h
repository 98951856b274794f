#pragma once

#include <cstdint>

namespace morvak::tui {

// DOS key codes: scan code * 256 + character, as the BIOS keyboard service
// gives them. Extended keys have character 0. Command tables are written in
// these codes.
using KeyCode = std::uint16_t;

constexpr KeyCode MakeKey(std::uint8_t scan, std::uint8_t ch) {
  return static_cast<KeyCode>(scan << 8 | ch);
}
constexpr std::uint8_t ScanOf(KeyCode key) { return static_cast<std::uint8_t>(key >> 8); }
constexpr std::uint8_t CharOf(KeyCode key) { return static_cast<std::uint8_t>(key & 0xFF); }

inline constexpr KeyCode kKeyEnter = 0x1C0D;
inline constexpr KeyCode kKeyEsc = 0x011B;
inline constexpr KeyCode kKeyTab = 0x0F09;
inline constexpr KeyCode kKeyShiftTab = 0x0F00;
inline constexpr KeyCode kKeyBackspace = 0x0E08;
// Ctrl-Break has no character and no scan code in the BIOS buffer; the
// terminal gives it for Ctrl-C.
inline constexpr KeyCode kKeyCtrlBreak = 0x0000;

inline constexpr KeyCode kKeyUp = 0x4800;
inline constexpr KeyCode kKeyDown = 0x5000;
inline constexpr KeyCode kKeyLeft = 0x4B00;
inline constexpr KeyCode kKeyRight = 0x4D00;
inline constexpr KeyCode kKeyHome = 0x4700;
inline constexpr KeyCode kKeyEnd = 0x4F00;
inline constexpr KeyCode kKeyPgUp = 0x4900;
inline constexpr KeyCode kKeyPgDn = 0x5100;
inline constexpr KeyCode kKeyIns = 0x5200;
inline constexpr KeyCode kKeyDel = 0x5300;

inline constexpr KeyCode kKeyCtrlLeft = 0x7300;
inline constexpr KeyCode kKeyCtrlRight = 0x7400;
inline constexpr KeyCode kKeyCtrlHome = 0x7700;
inline constexpr KeyCode kKeyCtrlEnd = 0x7500;
inline constexpr KeyCode kKeyCtrlPgUp = 0x8400;
inline constexpr KeyCode kKeyCtrlPgDn = 0x7600;
inline constexpr KeyCode kKeyCtrlUp = 0x8D00;
inline constexpr KeyCode kKeyCtrlDown = 0x9100;

// F1 to F10 are 3B00h to 4400h; F11 and F12 come after them in the BIOS order.
constexpr KeyCode FunctionKey(int n) {
  return n <= 10 ? MakeKey(static_cast<std::uint8_t>(0x3A + n), 0)
                 : MakeKey(static_cast<std::uint8_t>(0x85 + n - 11), 0);
}
constexpr KeyCode ShiftFunctionKey(int n) {
  return n <= 10 ? MakeKey(static_cast<std::uint8_t>(0x53 + n), 0)
                 : MakeKey(static_cast<std::uint8_t>(0x87 + n - 11), 0);
}
constexpr KeyCode CtrlFunctionKey(int n) {
  return n <= 10 ? MakeKey(static_cast<std::uint8_t>(0x5D + n), 0)
                 : MakeKey(static_cast<std::uint8_t>(0x89 + n - 11), 0);
}
constexpr KeyCode AltFunctionKey(int n) {
  return n <= 10 ? MakeKey(static_cast<std::uint8_t>(0x67 + n), 0)
                 : MakeKey(static_cast<std::uint8_t>(0x8B + n - 11), 0);
}
inline constexpr KeyCode kKeyF1 = FunctionKey(1);

// The scan code of the key that carries an ASCII letter, digit or
// punctuation mark on a US keyboard; 0 for any other byte.
std::uint8_t ScanCodeOfAscii(char ch);

// Ctrl with letter 'A' to 'Z' (either case): the letter's scan code and the
// character 1 to 26, e.g. Ctrl-K is 250Bh.
KeyCode CtrlKey(char letter);
// Alt with a letter or digit: the key's scan code (digits 7800h to 8100h)
// and character 0; 0 for any other character.
KeyCode AltKey(char letterOrDigit);
// A typed code page 437 character: the US scan code for ASCII, 0 otherwise.
KeyCode CharKey(std::uint8_t ch);

}  // namespace morvak::tui
