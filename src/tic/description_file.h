#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "support/file_system.h"

namespace morvak::tic {

// Most lines of a description file that go into a TIC file, and the longest
// line kept; the rest of a longer line is skipped.
inline constexpr std::size_t kMaxDescriptionFileLines = 31;
inline constexpr std::size_t kMaxDescriptionFileLineLength = 255;

// The first lines of the text file at `path`: up to 31 lines, each cut to
// 255 characters, empty lines included, by the DOS text-file rules of
// support::TextLineReader (a line ends at CR, LF or CR LF; 1Ah ends the
// file). A symbolic link is followed. Opened and read with the retry on
// shared access. Empty when the file cannot be opened or read.
std::optional<std::vector<std::string>> ReadDescriptionFile(support::FileSystem& files, const std::string& path);

}  // namespace morvak::tic
