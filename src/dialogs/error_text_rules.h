#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace morvak::dialogs {

// Title of every error box.
inline constexpr std::string_view kErrorBoxTitle = "Fehlermeldung";
// Help indexes used when a caller passes 0.
inline constexpr std::uint16_t kMessageBoxHelpIndex = 110;
inline constexpr std::uint16_t kErrorBoxHelpIndex = 111;
inline constexpr std::uint16_t kPromptHelpIndex = 115;
// The text of an error box: text with " !" appended unless it holds a "!".
std::string ErrorBoxText(std::string_view text);

// The text shown for a window error: the caller's text, or, when that is
// empty, the memory text for code 8 and otherwise the English line of the
// code followed by " | " and the unit code.
std::string WindowErrorText(std::uint8_t unitCode, std::uint16_t errorCode, std::string_view text);

}  // namespace morvak::dialogs
