#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morvak::driver {

// What a first command-line argument of the Unix conventions asks for:
// "--help" the usage text, "--version" the banner's program line, each as
// UTF-8 lines for standard output. None for any other argument, which is
// the exported netmail.
std::optional<std::string> OptionText(std::string_view firstArgument);

}  // namespace morvak::driver
