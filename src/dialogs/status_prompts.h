#pragma once

#include <string_view>

#include "support/cp437.h"

namespace morvak::dialogs {

// The prompts shown in the status row while a box is moved or sized. Each
// character 01h switches between the normal and the highlighted attribute;
// every prompt starts highlighted, so the pieces alternate highlighted and
// normal from the left.
inline constexpr std::string_view kKeyboardResizePrompt =
    "\x01Shift←↑↓→\x01 Größe verändern  \x01←↑↓→\x01 Verschieben  \x01"
    "Enter\x01 Ok  \x01"
    "Esc\x01 Hoppla"_cp437;
inline constexpr std::string_view kKeyboardMovePrompt =
    "\x01←↑↓→\x01 Verschieben  \x01"
    "Enter\x01 Ok  \x01"
    "Esc\x01 Hoppla"_cp437;
inline constexpr std::string_view kMouseMovePrompt =
    "\x01Mausbewegung\x01 verschiebt das Fenster bis \x01Linke Taste\x01 losgelassen wird"_cp437;
inline constexpr std::string_view kMouseSizePrompt =
    "\x01Mausbewegung\x01 verändert die Größe bis \x01Linke Taste\x01 losgelassen wird"_cp437;

}  // namespace morvak::dialogs
