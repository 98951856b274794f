// Edit texts of the number prompt, of arbitrary bytes, with any range and
// kind: CheckNumberText accepts exactly the numbers a plain reading of the
// text gives within the range, stores them narrowed to the kind, and leaves
// the caller's value alone for a text that is no number. The prompt text
// built for the range stays a short text.
//
// Input: one byte kind, four bytes low bound, four bytes high bound, then
// the edit text.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "dialogs/number_text.h"
#include "testing/fuzz_check.h"

namespace {

using morvak::dialogs::NumberKind;
using morvak::test::Check;

std::int32_t Int32At(const std::uint8_t* bytes) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | bytes[1] << 8 | bytes[2] << 16 |
                                   static_cast<std::uint32_t>(bytes[3]) << 24);
}

// Leading blanks, an optional sign, then decimal digits or "$" and
// hexadecimal digits to the end, within the signed 32-bit range.
std::optional<std::int32_t> Reading(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text[0] == '$') {
    base = 16;
    text.remove_prefix(1);
  }
  const std::string_view digits = base == 16 ? "0123456789abcdefABCDEF" : "0123456789";
  if (text.empty() || text.find_first_not_of(digits) != std::string_view::npos) {
    return std::nullopt;
  }
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (error != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
  if (magnitude > static_cast<std::uint64_t>(limit)) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                            : static_cast<std::int64_t>(magnitude));
}

std::int32_t Narrowed(NumberKind kind, std::int32_t number) {
  const auto bits = static_cast<std::uint32_t>(number);
  switch (kind) {
    case NumberKind::Signed8: return static_cast<std::int32_t>(bits & 0xFF) - ((bits & 0x80) ? 0x100 : 0);
    case NumberKind::Signed16:
      return static_cast<std::int32_t>(bits & 0xFFFF) - ((bits & 0x8000) ? 0x10000 : 0);
    case NumberKind::Signed32: return number;
    case NumberKind::Unsigned8: return static_cast<std::int32_t>(bits & 0xFF);
    case NumberKind::Unsigned16: return static_cast<std::int32_t>(bits & 0xFFFF);
  }
  return number;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) {
    return 0;
  }
  const auto kind = static_cast<NumberKind>(data[0] % 5);
  const std::int32_t lo = Int32At(data + 1);
  const std::int32_t hi = Int32At(data + 5);
  const std::string_view text(reinterpret_cast<const char*>(data) + 9, size - 9);

  constexpr std::int32_t kUntouched = 0x5A5A5A5A;
  std::int32_t value = kUntouched;
  const bool accepted = morvak::dialogs::CheckNumberText(kind, lo, hi, text, value);
  const auto number = Reading(text);
  Check(morvak::dialogs::ParseNumberText(text) == number);
  Check(accepted == (number && *number >= lo && *number <= hi));
  Check(value == (number ? Narrowed(kind, *number) : kUntouched));

  const std::string prompt = morvak::dialogs::BuildPromptText(text, lo, hi);
  Check(prompt.size() <= 255);
  const int width = morvak::dialogs::PromptFieldWidth(lo, hi);
  Check(width >= 1 && width <= 11);
  Check(morvak::dialogs::PromptPicture(kind, width).size() == static_cast<std::size_t>(width));
  return 0;
}
