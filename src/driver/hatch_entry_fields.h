#pragma once

#include "tic/hatch_form.h"
#include "tui/views/entry_screen.h"

namespace morvak::driver {

// Adds the ten fields of the hatch screen to `screen`, in field-number
// order, each bound to its text of `form` (help numbers 1 to 10, pictures of
// "X" as long as the form's field). The TIC password is shown as one "*"
// per character. False when a field could not be added (the screen's error
// status tells why). Pre: `form` outlives the screen.
bool AddHatchFields(tui::EntryScreen& screen, tic::HatchForm& form);

// Makes the fields the operator must not change read-only: both addresses
// and the sender's name, and the description when lines were imported (its
// prompt is then drawn invisible, so only the field's notice shows).
void ProtectHatchFields(tui::EntryScreen& screen, bool descriptionImported);

}  // namespace morvak::driver
