/*
 * Turns what is typed in a number prompt into the caller's variable and derives the prompt's
 * label, field width and picture from its range and kind. CheckNumberText ties the conversions
 * together: it parses the text, narrows the number to the kind and tests it against the range.
 * Nothing here keeps state between calls.
 */
#include "dialogs/number_text.h"

#include <algorithm>
#include <limits>

namespace morvak::dialogs {

namespace {

constexpr std::size_t kMaxText = 255;

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool IsKnownKind(NumberKind kind) {
  return static_cast<std::uint8_t>(kind) <= static_cast<std::uint8_t>(NumberKind::Unsigned16);
}

bool IsSignedKind(NumberKind kind) {
  return kind == NumberKind::Signed8 || kind == NumberKind::Signed16 ||
         kind == NumberKind::Signed32;
}

std::int32_t NarrowToKind(NumberKind kind, std::int32_t value) {
  switch (kind) {
    case NumberKind::Signed8: return static_cast<std::int8_t>(value);
    case NumberKind::Signed16: return static_cast<std::int16_t>(value);
    case NumberKind::Signed32: return value;
    case NumberKind::Unsigned8: return static_cast<std::uint8_t>(value);
    case NumberKind::Unsigned16: return static_cast<std::uint16_t>(value);
  }
  return value;
}

std::optional<std::int32_t> ParseNumberText(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const bool hex = !text.empty() && text.front() == '$';
  // The sign comes before the "$", so "-$10" is read as -16.
  if (hex) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;

  const std::int64_t base = hex ? 16 : 10;
  // One more than the largest 32-bit number, 2147483648, so that the digits of "-2147483648" can
  // be gathered as a positive magnitude first.
  const std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (char c : text) {
    const int digit = DigitValue(c, hex);
    if (digit < 0) return std::nullopt;
    magnitude = magnitude * base + digit;
    // Tested after each digit, so the next multiplication starts from at most 2147483648 and even
    // a very long text cannot overflow 64 bits.
    if (magnitude > limit) return std::nullopt;
  }
  // Without a minus sign 2147483648 does not fit the result; only its negative does.
  if (!negative && magnitude == limit) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

bool CheckNumberText(NumberKind kind, std::int32_t lo, std::int32_t hi, std::string_view text,
                     std::int32_t& value) {
  const std::optional<std::int32_t> number = ParseNumberText(text);
  if (!number) return false;
  value = NarrowToKind(kind, *number);
  // The range is tested on the number as typed, not on the narrowed one: "300" for Unsigned8 and
  // 0..255 stores 44 in value but is refused.
  return *number >= lo && *number <= hi;
}

std::string BuildPromptText(std::string_view prompt, std::int32_t lo, std::int32_t hi) {
  std::string text(prompt.substr(0, kMaxText));
  // A closing colon moves behind the range: "Width:" with 1 and 80 becomes "Width (1..80) :".
  if (!text.empty() && text.back() == ':') text.pop_back();
  if (text.empty() || text.back() != ' ') text += ' ';
  text += '(' + std::to_string(lo) + ".." + std::to_string(hi) + ')';
  if (text.back() != ':') text += " :";
  if (text.size() > kMaxText) text.resize(kMaxText);
  return text;
}

int PromptFieldWidth(std::int32_t lo, std::int32_t hi) {
  // The minus sign counts as a character, so -100..50 needs a field of 4.
  return static_cast<int>(std::max(std::to_string(lo).size(), std::to_string(hi).size()));
}

std::string PromptPicture(NumberKind kind, int fieldWidth) {
  return std::string(static_cast<std::size_t>(std::max(fieldWidth, 0)),
                     IsSignedKind(kind) ? '#' : '9');
}

}  // namespace morvak::dialogs
