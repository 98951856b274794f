#pragma once

#include <optional>
#include <string_view>

#include "tui/screen/screen.h"
#include "tui/views/window.h"

namespace morvak::dialogs {

// The screen row that shows the prompts while a box is moved or sized: the
// last row, row 25 of an 80 x 25 screen.
inline int StatusRow(const tui::Screen& screen) { return screen.Rows(); }
// Normal text of a prompt, and the text switched on by the codes 1, 2 and 3.
inline constexpr tui::SwitchAttrs StatusAttrs{0x70, {0x74, 0x78, 0x7F}};

// The status row as it was before a prompt covered it; owned by the caller
// from ShowStatusLine to RestoreStatusLine.
using SavedStatusLine = std::optional<tui::SavedArea>;

// Saves the status row into saved and writes text centred on it. False, and
// nothing written, when the row cannot be saved.
bool ShowStatusLine(tui::Screen& screen, std::string_view text, SavedStatusLine& saved);

// Writes the saved row back and frees it; nothing when nothing was saved.
void RestoreStatusLine(tui::Screen& screen, SavedStatusLine& saved);

// As ShowStatusLine and RestoreStatusLine with a box open on the screen:
// the box is taken off the screen (without its animation) while the row is
// saved or put back, so that neither the saved row keeps a piece of the
// box's shadow nor the box keeps a piece of the prompt as the screen under it.
// Between the two, a resize of the screen moves the prompt to the new last
// row. Pre: saved stays where it is until RestoreStatusLineUnder.
bool ShowStatusLineUnder(tui::Window& window, std::string_view text, SavedStatusLine& saved);
void RestoreStatusLineUnder(tui::Window& window, SavedStatusLine& saved);

}  // namespace morvak::dialogs
