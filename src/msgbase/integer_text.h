#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace morvak::msgbase {

// The signed 32-bit value of a number text, as message file names and the
// parts of kludge addresses are read: leading blanks are skipped, then an
// optional "+" or "-", then either decimal digits or "$" and hexadecimal
// digits (either case). The whole rest of the text must be digits; empty
// digits, other characters, a decimal value outside the 32-bit range or more
// than 8 significant hexadecimal digits give no value. Eight hexadecimal
// digits wrap into the sign bit ("$FFFFFFFF" is -1).
std::optional<std::int32_t> ConvertInteger(std::string_view text);

}  // namespace morvak::msgbase
