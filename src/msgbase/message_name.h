#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvak::msgbase {

// The message number a directory entry stands for: a name with the
// extension "msg" in any letter case whose part before the first "." is
// completely a number from 1 to 31999 (leading blanks, sign, decimal digits
// or "$" and hexadecimal digits: "00012.MSG" is 12, "$1F.msg" is 31).
// Dot-files are hidden and never messages.
std::optional<std::int32_t> MessageNumberOfName(std::string_view name);

// The name this system gives the file of message `number`: "8.msg".
std::string MessageFileName(std::int32_t number);

// The name of the read-pointer file.
inline constexpr std::string_view kLastReadName = "LastRead";

}  // namespace morvak::msgbase
