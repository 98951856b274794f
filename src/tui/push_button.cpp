/*
 * Splits a button label into a visible caption and a hot key, centers the caption in a fixed width
 * and tests key codes against the hot key. The constructor parses the label once, and drawing and
 * key matching both rely on the caption and index it leaves. The free functions at the end map a
 * character to its Alt scan code or its upper case.
 */
#include "tui/push_button.h"

#include <array>
#include <string_view>

#include "support/cp437.h"

namespace morvak::tui {

PushButton::PushButton(std::string_view label, int column, int row, int width,
                       std::uint16_t command, std::uint16_t helpIndex, bool isDefault)
    : label_(label),
      column_(column),
      row_(row),
      width_(width < 0 ? 0 : width),
      command_(command),
      helpIndex_(helpIndex),
      isDefault_(isDefault) {
  for (std::size_t i = 0; i < label_.size(); ++i) {
    // The first '&' with a character after it is dropped, so "E&xit" gives caption "Exit" and
    // index 1. That following character is appended next, which keeps the index inside the
    // caption.
    if (label_[i] == '&' && !hotKeyIndex_ && i + 1 < label_.size()) {
      hotKeyIndex_ = caption_.size();
      continue;
    }
    caption_ += label_[i];
  }
}

int PushButton::CaptionOffset() const {
  const int length = static_cast<int>(caption_.size());
  // An odd space left over goes to the right: width 11 and length 4 give 3.
  return length >= width_ ? 0 : (width_ - length) / 2;
}

std::string PushButton::Face() const {
  std::string face(static_cast<std::size_t>(width_), ' ');
  const auto offset = static_cast<std::size_t>(CaptionOffset());
  for (std::size_t i = 0; i < caption_.size() && offset + i < face.size(); ++i) {
    face[offset + i] = caption_[i];
  }
  return face;
}

bool PushButton::MatchesKey(std::uint16_t keyCode, bool plainLetters) const {
  if (!hotKeyIndex_) return false;
  const char hot = caption_[*hotKeyIndex_];
  const auto character = static_cast<char>(keyCode & 0xFF);
  const auto scan = static_cast<std::uint8_t>(keyCode >> 8);
  // A zero low byte means no character, so the scan code decides: hot key '3' matches 0x7A00.
  if (character == 0) {
    const std::uint8_t alt = AltScanCode(hot);
    return alt != 0 && scan == alt;
  }
  return plainLetters && UpperCp437(character) == UpperCp437(hot);
}

std::uint8_t AltScanCode(char c) {
  // Scan codes of the PC keyboard's letter keys, 'A' to 'Z'.
  static constexpr std::array<std::uint8_t, 26> kLetters = {
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  const char upper = UpperCp437(c);
  if (upper >= 'A' && upper <= 'Z') return kLetters[static_cast<std::size_t>(upper - 'A')];
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(0x78 + (c - '1'));
  if (c == '0') return 0x81;
  return 0;
}

char UpperCp437(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  static constexpr std::string_view kLower = "äöü"_cp437;
  static constexpr std::string_view kUpper = "ÄÖÜ"_cp437;
  // Works by position, so both strings must list their letters in the same order.
  const auto umlaut = kLower.find(c);
  return umlaut == std::string_view::npos ? c : kUpper[umlaut];
}

}  // namespace morvak::tui
