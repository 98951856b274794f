#pragma once

#include <string_view>

#include "support/cp437.h"
#include "tic/hatch_form.h"

namespace morvak::tic {

// Refusal of a file name that holds a text break (CR, LF, NUL, 1Ah): its
// "File" line could only name another file than the one whose CRC is taken.
inline constexpr std::string_view kFileNameHoldsControls =
    "Der Dateiname enthält Steuerzeichen"_cp437;

// Whether the form's file name can be sent as it stands.
bool IsSendableFileName(const HatchForm& form);

// The form as the TIC and flow files take it: every value cut at its first
// text break, so that none splits or ends a line there and every path made
// from a value names what its line says.
HatchForm SendableForm(const HatchForm& form);

}  // namespace morvak::tic
