#pragma once

#include <string>
#include <string_view>

namespace morvak::support {

// The bytes after which some reader of a TIC, flow or configuration file no
// longer sees the same line: CR and LF end a line, NUL ends a C string and
// 1Ah ends a DOS text file. A value written inside one line must hold none.
inline constexpr std::string_view kTextBreaks{"\r\n\0\x1A", 4};

constexpr bool HoldsTextBreak(std::string_view text) {
  return text.find_first_of(kTextBreaks) != std::string_view::npos;
}

// `text` up to its first text break; all of it when it holds none.
constexpr std::string_view CutAtTextBreak(std::string_view text) {
  return text.substr(0, text.find_first_of(kTextBreaks));
}

// The other bytes a terminal acts on rather than shows: those below 20h
// besides the text breaks (ESC, BEL, BS and the like), and DEL. A value
// shown on a terminal of the receiving side must hold none.
constexpr bool IsTerminalControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 || byte == 0x7F) && kTextBreaks.find(c) == std::string_view::npos;
}

constexpr bool HoldsTerminalControl(std::string_view text) {
  for (const char c : text) {
    if (IsTerminalControl(c)) return true;
  }
  return false;
}

// `text` with each terminal control byte replaced by a blank.
inline std::string BlankTerminalControls(std::string_view text) {
  std::string blanked(text);
  for (char& c : blanked) {
    if (IsTerminalControl(c)) c = ' ';
  }
  return blanked;
}

}  // namespace morvak::support
