#pragma once

#include <cstdint>
#include <string_view>

#include "dialogs/number_text.h"
#include "tui/views/toolkit.h"

namespace morvak::dialogs {

// Asks the operator for a whole number within lo to hi in a box with the
// prompt (the range and " :" appended), a centred entry field and the
// buttons "&Ok" and "Abbruch". value is the caller's variable, read and
// written in the width of kind. True when a number within the range was
// confirmed: value holds it, cancelled is false. False, with cancelled true,
// when the operator cancelled, no box could be shown or kind is unknown.
// Help index 0 means 115.
bool PromptNumber(tui::Toolkit& toolkit, std::string_view prompt, bool& cancelled,
                  std::uint16_t helpIndex, NumberKind kind, std::int32_t lo, std::int32_t hi,
                  std::int32_t& value);

}  // namespace morvak::dialogs
