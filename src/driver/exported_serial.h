#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/file_system.h"
#include "support/text_line_reader.h"

namespace morvak::driver {

// The MSGID serial of the netmail that Termail exported as a text file, or 0
// when `path` is empty, the file cannot be opened (only a regular file
// opens: never a directory, FIFO or device), it holds no MSGID kludge line,
// or the serial of its first MSGID line does not convert. Reading stops at
// the first MSGID line. Nothing is shown; 0 lets the operator choose the
// netmail by number.
std::int32_t ReadExportedSerial(support::FileSystem& files, const std::string& path);

// The same rule applied to the lines of an open text.
std::int32_t ReadExportedSerialLines(support::TextLineReader& lines);

// A serial written as hexadecimal digits (either case, no prefix, at most
// eight significant digits, trailing blanks ignored) as a signed 32-bit
// value, bit for bit; nothing for an empty word or any other character.
std::optional<std::int32_t> ParseHexSerial(std::string_view word);

}  // namespace morvak::driver
