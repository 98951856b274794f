#pragma once

#include <optional>

#include "driver/form_validation.h"
#include "tic/hatch_form.h"

namespace morvak::driver {

// A file name holding CR, LF, NUL or 1Ah cannot be hatched: its "File" line
// would name another file than the one whose CRC is taken. The refusal and
// its field, or nothing for a name that can be sent.
std::optional<MissingField> FindUnsendableFileName(const tic::HatchForm& form);

}  // namespace morvak::driver
