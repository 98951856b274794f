/*
 * Composes the texts of error boxes and window errors, cutting caller texts and composed lines to
 * kMaxText characters.
 */
#include "dialogs/error_text_rules.h"

#include "support/error_text.h"
#include "tui/views/toolkit_messages.h"

namespace morvak::dialogs {

namespace {

constexpr std::size_t kMaxText = 255;

std::string Cut(std::string text) {
  if (text.size() > kMaxText) text.resize(kMaxText);
  return text;
}

}  // namespace

std::string ErrorBoxText(std::string_view text) {
  std::string result(text);
  // The mark is added before the cut, so a text of 254 characters without one keeps the blank but
  // not the "!".
  if (result.find('!') == std::string::npos) result += " !";
  return Cut(std::move(result));
}

std::string WindowErrorText(std::uint8_t unitCode, std::uint16_t errorCode, std::string_view text) {
  if (!text.empty()) return Cut(std::string(text));
  if (errorCode == tui::kErrNoMemory) return std::string(tui::kNoMemoryText);
  return Cut(support::ErrorText(errorCode) + " | " + std::to_string(unitCode));
}

}  // namespace morvak::dialogs
