#pragma once

#include <cstdint>
#include <string_view>

#include "tui/views/toolkit.h"

namespace morvak::dialogs {

// The error routine of every box: shows a window's error in an error box,
// with the toolkit's English line and the unit code when the window gave no
// text. An error without a number (0, 10000, 20000 ...) is cleared and not
// shown.
void WindowErrorHandler(tui::Toolkit& toolkit, std::uint8_t unitCode, std::uint16_t& errorCode,
                        std::string_view text);

}  // namespace morvak::dialogs
