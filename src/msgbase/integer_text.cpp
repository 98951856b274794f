/*
 * Converts number text by separating sign and base from the digits. The helpers build an unsigned
 * magnitude in 64 bits and give up as soon as it exceeds their limit; the sign is applied last, so
 * the lowest 32-bit value is reachable without signed overflow. Short plain decimals take a direct
 * path.
 */
#include "msgbase/integer_text.h"

#include <algorithm>

namespace morvak::msgbase {
namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

std::optional<std::uint32_t> HexMagnitude(std::string_view digits) {
  if (digits.empty()) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (char c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0) {
      return std::nullopt;
    }
    value = value << 4 | static_cast<std::uint64_t>(digit);
    // Checked after each digit, so the 64-bit value cannot overflow however long the text is;
    // leading zeros do not count towards the limit.
    if (value > 0xFFFFFFFFu) {
      return std::nullopt;
    }
  }
  return static_cast<std::uint32_t>(value);
}

// Decimal digits as a magnitude up to 2^31, the largest a negative value uses.
std::optional<std::uint64_t> DecimalMagnitude(std::string_view digits) {
  if (digits.empty()) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Admits 2147483648 for the negative case; ConvertInteger refuses it when there is no minus.
    if (value > 0x80000000u) {
      return std::nullopt;
    }
  }
  return value;
}

}  // namespace

std::optional<std::int32_t> ConvertInteger(std::string_view text) {
  // The usual case, up to nine decimal digits alone, cannot overflow.
  if (!text.empty() && text.size() <= 9 &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    std::int32_t value = 0;
    for (const char c : text) {
      value = value * 10 + (c - '0');
    }
    return value;
  }
  // Blanks are skipped only here: "- 5" and "5 " both give no value.
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') {
    ++at;
  }
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  if (at < text.size() && text[at] == '$') {
    const auto magnitude = HexMagnitude(text.substr(at + 1));
    if (!magnitude) {
      return std::nullopt;
    }
    // Unsigned negation wraps modulo 2^32: "-$10" gives -16, and "-$FFFFFFFF" gives 1.
    const std::uint32_t bits = negative ? 0u - *magnitude : *magnitude;
    return static_cast<std::int32_t>(bits);
  }
  const auto magnitude = DecimalMagnitude(text.substr(at));
  if (!magnitude || (!negative && *magnitude > 0x7FFFFFFFu)) {
    return std::nullopt;
  }
  // Negated in 64 bits because 2147483648 has no positive 32-bit counterpart.
  return negative ? static_cast<std::int32_t>(0 - static_cast<std::int64_t>(*magnitude))
                  : static_cast<std::int32_t>(*magnitude);
}

}  // namespace morvak::msgbase
