#pragma once

#include <cstdint>
#include <memory>

#include "tic/hatch_form.h"
#include "tui/color_set.h"
#include "tui/entry_screen.h"
#include "tui/toolkit.h"

namespace morvak::driver {

// The command that Enter gives on the hatch screen: confirm the form.
inline constexpr tui::Command kConfirmCommand{201};

// Builds the hatch entry screen into `screen`: its framed window at columns
// 5 to 75, rows 4 to 20, the frame texts, wrap mode and the ten fields bound
// to `form`, in `colors`. Returns 0 when the screen is ready, the window's
// status when it cannot be made (8100 on a terminal smaller than 80 x 25),
// else the screen's error status. Pre: `toolkit` and `form` outlive the screen.
std::uint16_t BuildEntryScreen(std::unique_ptr<tui::EntryScreen>& screen, tui::Toolkit& toolkit,
                               tic::HatchForm& form, const tui::ColorSet& colors);

}  // namespace morvak::driver
