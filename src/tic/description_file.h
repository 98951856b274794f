#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace morvak::tic {

// Most lines of a description file that go into a TIC file, and the longest
// line kept; the rest of a longer line is skipped.
inline constexpr std::size_t kMaxDescriptionFileLines = 31;
inline constexpr std::size_t kMaxDescriptionFileLineLength = 255;

// The first lines of the text file at `path`: up to 31 lines, each cut to
// 255 characters, empty lines included. A line ends at LF (a CR before it is
// dropped); the file ends at its end or at an end-of-file character (1Ah), and
// a last line needs no line break. Empty when the file cannot be opened or
// read.
std::optional<std::vector<std::string>> ReadDescriptionFile(const std::string& path);

}  // namespace morvak::tic
