#pragma once

#include <cstdint>
#include <string>

namespace morvak::support {

// One English line for an error code of the windowing toolkit:
// code = class × 10000 + number. The class gives the heading, the number
// alone the text: "non-fatal I/O errors: - file not found" for 10002. Code 0
// gives the empty text; a number without a text gives "Undocument Error N".
std::string ErrorText(std::uint16_t code);

}  // namespace morvak::support
