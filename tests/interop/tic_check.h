#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/file_bytes.h"

namespace morvak::interop {

// The CRC-32 of ZIP and Ethernet, bit by bit: an oracle of its own, sharing
// nothing with the program's CRC code.
std::uint32_t BitwiseCrc32(std::string_view bytes);

// Eight upper-case hexadecimal digits, as a TIC file's CRC line has them.
std::string Hex8(std::uint32_t value);

// The value of the first line "<keyword> <value>" of a TIC text (lines end
// in CR LF); empty when there is none.
std::optional<std::string> TicValue(std::string_view tic, std::string_view keyword);

// The names of the regular files in `dir`, sorted; none when it is missing.
std::vector<std::string> FileNamesIn(const std::filesystem::path& dir);

// The names in `dir` that end in `suffix`, compared without letter case.
std::vector<std::string> FileNamesEndingIn(const std::filesystem::path& dir, std::string_view suffix);

}  // namespace morvak::interop
