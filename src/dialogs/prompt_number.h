#pragma once

#include <cstdint>
#include <string_view>

#include "dialogs/number_text.h"
#include "tui/views/toolkit.h"

namespace morvak::dialogs {

// How a number prompt ended.
enum class PromptAnswer : std::uint8_t {
  Confirmed,  // a number within the range: the caller's variable holds it
  Cancelled,  // by the operator, or no box could be shown, or the kind is unknown
};

// Asks the operator for a whole number within lo to hi in a box with the
// prompt (the range and " :" appended), a centred entry field and the
// buttons "&Ok" and "Abbruch". value is the caller's variable, read and
// written in the width of kind; a refused answer may have written it too,
// so it is read only after Confirmed. Help index 0 means 115.
PromptAnswer PromptNumber(tui::Toolkit& toolkit, std::string_view prompt, std::uint16_t helpIndex,
                          NumberKind kind, std::int32_t lo, std::int32_t hi, std::int32_t& value);

}  // namespace morvak::dialogs
