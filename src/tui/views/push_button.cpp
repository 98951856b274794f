/*
 * Splits a label into caption and hot key once, at construction; drawing and key matching then
 * work from the caption alone. Because hotKeyIndex_ counts in caption_, it stays valid although
 * the '&' is gone.
 */
#include "tui/views/push_button.h"

#include <string_view>

#include "support/cp437.h"
#include "tui/screen/key_codes.h"

namespace morvak::tui {

PushButton::PushButton(std::string_view label, int column, int row, int width,
                       tui::Command command, std::uint16_t helpIndex, bool isDefault)
    : label_(label),
      column_(column),
      row_(row),
      width_(width < 0 ? 0 : width),
      command_(command),
      helpIndex_(helpIndex),
      isDefault_(isDefault) {
  for (std::size_t i = 0; i < label_.size(); ++i) {
    // Only the first '&' with a character after it is a marker: "&A&B" gives the caption "A&B"
    // with index 0, and a trailing '&' is shown.
    if (label_[i] == '&' && !hotKeyIndex_ && i + 1 < label_.size()) {
      hotKeyIndex_ = caption_.size();
      continue;
    }
    caption_ += label_[i];
  }
}

int PushButton::CaptionOffset() const {
  const int length = static_cast<int>(caption_.size());
  // An odd blank goes to the right: width 10 and a caption of 5 give offset 2.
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
  if (character == 0) {
    // The test for 0 keeps a hot key without an Alt code from matching key code 0.
    const KeyCode alt = AltKey(hot);
    return alt != 0 && keyCode == alt;
  }
  return plainLetters && UpperCp437(character) == UpperCp437(hot);
}

char UpperCp437(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  static constexpr std::string_view kLower = "äöü"_cp437;
  static constexpr std::string_view kUpper = "ÄÖÜ"_cp437;
  const auto umlaut = kLower.find(c);
  return umlaut == std::string_view::npos ? c : kUpper[umlaut];
}

}  // namespace morvak::tui
