#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/file_system.h"

namespace morvak::tic {

// Most lines of a description file that go into a TIC file, and the longest
// line kept; the rest of a longer line is skipped.
inline constexpr std::size_t kMaxDescriptionFileLines = 31;
inline constexpr std::size_t kMaxDescriptionFileLineLength = 255;
// Most bytes read of a description file: a file of endless lines without a
// line end (a disk image named by mistake, a device) ends there, as if its
// end had come.
inline constexpr std::uint64_t kMaxDescriptionFileBytes = 1024 * 1024;

// The first lines of the text file at `path`: up to 31 lines, each cut to
// 255 characters, empty lines included, by the DOS text-file rules of
// support::TextLineReader (a line ends at CR, LF or CR LF; 1Ah ends the
// file), from at most its first kMaxDescriptionFileBytes bytes. A symbolic
// link is followed. Opened and read with the retry on shared access; only a
// regular file opens, so a FIFO or device is never read. Empty when the file
// cannot be opened or read.
std::optional<std::vector<std::string>> ReadDescriptionFile(support::FileSystem& files, const std::string& path);

}  // namespace morvak::tic
