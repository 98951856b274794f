#pragma once

#include <functional>
#include <string_view>

namespace morvak::tic {

// Shows a failure text (code page 437) to the operator. The driver passes
// its error box; tests record the texts.
using ShowError = std::function<void(std::string_view text)>;

}  // namespace morvak::tic
