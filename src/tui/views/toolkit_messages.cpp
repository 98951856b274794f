#include "tui/views/toolkit_messages.h"

namespace morvak::tui {

std::string_view ToolkitMessage(std::uint16_t errorCode) {
  const ToolkitError error(errorCode);
  if (error.Number() == kErrNoMemory.Number()) return kNoMemoryText;
  if (error == kErrInvalidCharacter) return kInvalidCharacterText;
  return {};
}

}  // namespace morvak::tui
