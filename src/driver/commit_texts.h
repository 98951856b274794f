#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/cp437.h"
#include "support/text_helpers.h"

namespace morvak::driver {

// Error-box texts of the commit when the netmail cannot be rewritten, code
// page 437. No TIC file is made after either.

// The netmail's message file `path` could not be written.
inline std::string RewriteFailedText(std::string_view path) {
  return std::string("Fehler beim Schreiben von "_cp437).append(path);
}

// Message `number`, the netmail taken, is gone or another netmail now, and
// its serial finds it nowhere else.
inline std::string NetmailLostText(std::int32_t number) {
  return std::string("Kann "_cp437).append(support::LongToStr(number)).append(".MSG nicht wiederfinden"_cp437);
}

}  // namespace morvak::driver
