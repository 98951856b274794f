#pragma once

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

}  // namespace morvak::support
