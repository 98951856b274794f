#pragma once

#include <array>

#include "tui/views/commands.h"

namespace morvak::dialogs {

// The boxes' own commands, from the callers' range of the toolkit's table:
// start moving or sizing a box by keyboard (bound to Ctrl-F5), and zoom a box
// or put it back (bound to F5).
inline constexpr tui::Command MoveResizeCommand{220};
inline constexpr tui::Command ZoomCommand{221};

// Commands of the buttons of the message box ("&Ok") and of the number
// prompt ("&Ok", "Abbruch").
inline constexpr std::array<tui::Command, 1> kMessageBoxCommands = {tui::Command::Accept};
inline constexpr std::array<tui::Command, 2> kPromptCommands = {tui::Command::Accept, tui::Command::Cancel};

}  // namespace morvak::dialogs
