#include "tui/views/toolkit_messages.h"

namespace morvak::tui {

std::string_view ToolkitMessage(std::uint16_t errorCode) {
  if (errorCode % 10000 == kNoMemoryError) return kNoMemoryText;
  if (errorCode == kInvalidCharacterError) return kInvalidCharacterText;
  return {};
}

}  // namespace morvak::tui
