#include "tic/tic_text.h"

#include <string>

#include "support/text_breaks.h"
#include "support/text_helpers.h"

namespace morvak::tic {

namespace {

constexpr std::size_t kMaxNamePart = 64;
constexpr std::size_t kMaxDescLine = 80;

// A value ends at its first text break: nothing it holds can end the line
// early or add a line of its own.
void AppendLine(std::string& text, std::string_view keyword, std::string_view value) {
  text += keyword;
  text += ' ';
  text += support::CutAtTextBreak(value);
  text += "\r\n";
}

// A description line goes to file lists and announcements that a terminal
// shows: a byte the terminal would act on goes as a blank.
void AppendDescriptionLine(std::string& text, std::string_view keyword, std::string_view value) {
  AppendLine(text, keyword, support::BlankTerminalControls(support::CutAtTextBreak(value)));
}

}  // namespace

std::string TicNamePart(std::string_view path) {
  std::size_t slash = path.rfind('/');
  // A path without a slash is taken whole; one that ends in a slash gives an empty name.
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return support::UpperStr(name.substr(0, kMaxNamePart));
}

std::string TicHeadLines(const HatchForm& form) {
  std::string text;
  AppendLine(text, "Area", form.FileArea);
  AppendLine(text, "Origin", form.SenderAddress);
  AppendLine(text, "From", form.SenderAddress);
  AppendLine(text, "To", form.RecipientAddress);
  AppendLine(text, "File", TicNamePart(form.FileName));
  if (!form.Replaces.Empty()) {
    AppendLine(text, "Replaces", TicNamePart(form.Replaces));
  }
  return text;
}

void AppendDescriptionLines(std::string& text, std::span<const std::string_view> lines) {
  if (lines.empty()) {
    return;
  }
  AppendDescriptionText(text, lines.front());
  for (std::string_view line : lines) {
    AppendDescriptionLine(text, "LDesc", line);
  }
}

void AppendDescriptionText(std::string& text, std::string_view description) {
  AppendDescriptionLine(text, "Desc", description.substr(0, kMaxDescLine));
}

std::string TicTailLines(const HatchForm& form, std::uint32_t crc, std::uint64_t length) {
  std::string text;
  AppendLine(text, "CRC", support::HexLong(crc));
  AppendLine(text, "Size", std::to_string(length));
  AppendLine(text, "Pw", form.TicPassword);
  text += "Created by MOrvak v1.0 by Tarvelin\r\n";
  AppendLine(text, "Path", form.SenderAddress);
  AppendLine(text, "Seenby", form.SenderAddress);
  AppendLine(text, "Seenby", form.RecipientAddress);
  return text;
}

}  // namespace morvak::tic
