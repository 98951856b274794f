#include "support/net_address.h"

#include <array>
#include <ostream>

#include "support/text_helpers.h"

namespace morvak::support {

std::string AddressToText3D(NetAddress address) {
  // The fields are widened before conversion so that 65535 never turns negative.
  std::string text = LongToStr(std::int32_t{address.Zone});
  text += ':';
  text += LongToStr(std::int32_t{address.Net});
  text += '/';
  text += LongToStr(std::int32_t{address.Node});
  return text;
}

std::string AddressToText(NetAddress address) {
  std::string text = AddressToText3D(address);
  // Zone 2, net 5020, node 104 gives 2:5020/104, and with point 7 it gives 2:5020/104.7.
  if (address.Point != 0) {
    text += '.';
    text += LongToStr(std::int32_t{address.Point});
  }
  return text;
}

namespace {

// A decimal number from 0 to 65535 of digits alone; nothing for no digits.
std::optional<std::uint16_t> DecimalNumber(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > 0xFFFF) return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

// Takes the decimal number at the start of `text` up to `end` (or to the
// end of the text when `end` is 0) and leaves `text` after that character.
std::optional<std::uint16_t> TakeNumber(std::string_view& text, char end) {
  const std::size_t stop = end == '\0' ? text.size() : text.find(end);
  if (stop == std::string_view::npos) return std::nullopt;
  const std::optional<std::uint16_t> number = DecimalNumber(text.substr(0, stop));
  if (number) text.remove_prefix(stop == text.size() ? stop : stop + 1);
  return number;
}

bool IsSeparator(char c) { return c == '.' || c == '/' || c == ':'; }

// The first four words of an address text and how many there are of
// those; the separators never make an empty one.
struct AddressWords {
  std::array<std::string_view, 4> Words;
  std::size_t Count = 0;
};

AddressWords SplitAddress(std::string_view text) {
  AddressWords split;
  std::size_t at = 0;
  while (at < text.size() && split.Count < split.Words.size()) {
    while (at < text.size() && IsSeparator(text[at])) ++at;
    const std::size_t begin = at;
    while (at < text.size() && !IsSeparator(text[at])) ++at;
    if (at > begin) split.Words[split.Count++] = text.substr(begin, at - begin);
  }
  return split;
}

// A decimal number from 0 to 65535 with blanks allowed around it.
std::optional<std::uint16_t> AddressNumber(std::string_view word) {
  const std::size_t first = word.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  return DecimalNumber(word.substr(first, word.find_last_not_of(' ') - first + 1));
}

}  // namespace

std::optional<NetAddress> ParseFullAddress(std::string_view text) {
  text = text.substr(0, text.find('@'));
  const bool hasPoint = text.find('.') != std::string_view::npos;
  const auto zone = TakeNumber(text, ':');
  const auto net = zone ? TakeNumber(text, '/') : std::nullopt;
  const auto node = net ? TakeNumber(text, hasPoint ? '.' : '\0') : std::nullopt;
  const auto point = node && hasPoint ? TakeNumber(text, '\0') : std::optional<std::uint16_t>(0);
  if (!node || !point || !text.empty()) return std::nullopt;
  return NetAddress{*zone, *net, *node, *point};
}

std::optional<NetAddress> ParseNetAddress(std::string_view text) {
  const AddressWords split = SplitAddress(text);
  if (split.Count < 3) return std::nullopt;
  const std::optional<std::uint16_t> net = AddressNumber(split.Words[1]);
  const std::optional<std::uint16_t> node = AddressNumber(split.Words[2]);
  if (!net || !node) return std::nullopt;
  NetAddress address;
  address.Net = *net;
  address.Node = *node;
  address.Zone = ParseAddressZone(text);
  if (split.Count > 3) address.Point = AddressNumber(split.Words[3]).value_or(0);
  return address;
}

std::uint16_t ParseAddressZone(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return 0;
  return AddressNumber(text.substr(0, colon)).value_or(0);
}

std::ostream& operator<<(std::ostream& out, const NetAddress& address) {
  return out << AddressToText(address);
}

}  // namespace morvak::support
