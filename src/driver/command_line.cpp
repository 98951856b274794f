/*
 * Compares the argument exactly, case included, and converts the code page 437 texts to UTF-8
 * because they go to standard output.
 */
#include "driver/command_line.h"

#include "driver/run_texts.h"
#include "support/cp437.h"

namespace morvak::driver {

std::optional<std::string> OptionText(std::string_view firstArgument) {
  std::string text;
  if (firstArgument == "--help") {
    for (std::string_view line : kUsage) text += support::Cp437ToUtf8(line) + "\n";
    return text;
  }
  if (firstArgument == "--version") return support::Cp437ToUtf8(kBanner[1]) + "\n";
  return std::nullopt;
}

}  // namespace morvak::driver
