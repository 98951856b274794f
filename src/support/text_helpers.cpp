#include "support/text_helpers.h"

namespace morvak::support {

std::string LongToStr(std::int32_t value) {
  // Widened first, so that the lowest 32-bit value negates safely.
  return std::to_string(std::int64_t{value});
}

std::string HexByte(std::uint8_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

std::string HexWord(std::uint16_t value) {
  return HexByte(static_cast<std::uint8_t>(value >> 8)) + HexByte(static_cast<std::uint8_t>(value));
}

std::string HexLong(std::uint32_t value) {
  return HexWord(static_cast<std::uint16_t>(value >> 16)) + HexWord(static_cast<std::uint16_t>(value));
}

// Bytes from 80h up fail the range test whether char is signed or not.
char LoCase(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch; }

std::string UpperStr(std::string_view text) {
  std::string result(text);
  for (char& ch : result) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
  }
  return result;
}

std::string LowerStr(std::string_view text) {
  std::string result(text);
  for (char& ch : result) ch = LoCase(ch);
  return result;
}

std::string PadTo(std::string_view text, char fill, std::uint8_t length) {
  // The cut comes first, so the resize can only grow the text: "abc" with '.' and 5 gives "abc..".
  std::string result(text.substr(0, length));
  result.resize(length, fill);
  return result;
}

std::string CenterVisible(std::string_view text, std::size_t width) {
  std::size_t codes = 0;
  for (const char ch : text) codes += IsColorCode(ch) ? 1 : 0;
  const std::size_t widened = width + codes;
  if (text.size() >= widened) return std::string(text);
  const std::size_t left = (widened - text.size()) / 2;
  std::string result(widened, ' ');
  result.replace(left, text.size(), text);
  return result;
}

std::uint32_t PackDosDateTime(const LocalDateTime& time) {
  const auto field = [](int value) { return static_cast<std::uint32_t>(value); };
  // 17 May 2024, 13:45:30 gives 58B1h here and 6DAFh for the clock, together 58B16DAFh.
  const auto date = static_cast<std::uint16_t>((field(time.Year - 1980) << 9) + (field(time.Month) << 5) +
                                               field(time.Day));
  const auto clock = static_cast<std::uint16_t>((field(time.Hour) << 11) + (field(time.Minute) << 5) +
                                                field(time.Second / 2));
  return (std::uint32_t{date} << 16) | clock;
}

std::uint32_t CurrentPackedTime(Clock& clock) { return PackDosDateTime(clock.Now()); }

}  // namespace morvak::support
