/*
 * Supplies the toolkit's texts: a notice built from the terminal's size and fixed messages looked
 * up by error code.
 */
#include "tui/views/toolkit_messages.h"

#include "tui/screen/cell.h"

namespace morvak::tui {

namespace {

std::string SizeText(int columns, int rows) { return std::to_string(columns) + "x" + std::to_string(rows); }

}  // namespace

std::array<std::string, 2> TooSmallNotice(int columns, int rows) {
  return {std::string("Terminal zu klein: ") + SizeText(columns, rows) + " Zeichen",
          std::string("Bitte auf mindestens ") + SizeText(kMinScreenColumns, kMinScreenRows) +
              std::string(" vergrößern"_cp437)};
}

std::string_view ToolkitMessage(std::uint16_t errorCode) {
  const ToolkitError error(errorCode);
  // Compares the number alone, so the error class does not matter here, while the next test
  // compares the whole error.
  if (error.Number() == kErrNoMemory.Number()) return kNoMemoryText;
  if (error == kErrInvalidCharacter) return kInvalidCharacterText;
  // Any other code gives an empty view.
  return {};
}

}  // namespace morvak::tui
