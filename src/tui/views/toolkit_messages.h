#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/cp437.h"
#include "tui/views/toolkit_errors.h"

namespace morvak::tui {

// Unit codes that name the reporting part of the toolkit in an error report.
inline constexpr std::uint8_t kEntryScreenUnit = 27;
inline constexpr std::uint8_t kDialogBoxUnit = 28;

// The toolkit's German message texts, code page 437.
inline constexpr std::string_view kNoMemoryText = "Nicht genügend Speicher für Operation"_cp437;
inline constexpr std::string_view kInvalidCharacterText = "Ungültiges Zeichen"_cp437;

// The lines shown instead of the screen while the terminal (of `columns`
// by `rows` cells) is smaller than the screens need.
std::array<std::string, 2> TooSmallNotice(int columns, int rows);

// The toolkit's own text for an error code: the memory text for number 8 in
// any class, the invalid-character text for 27005, otherwise empty (the
// receiver of the error then builds its own text).
std::string_view ToolkitMessage(std::uint16_t errorCode);

}  // namespace morvak::tui
