#include "support/net_address.h"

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
  if (address.Point != 0) {
    text += '.';
    text += LongToStr(std::int32_t{address.Point});
  }
  return text;
}

namespace {

// Takes the decimal number at the start of `text` up to `end` (or to the
// end of the text when `end` is 0) and leaves `text` after that character.
std::optional<std::uint16_t> TakeNumber(std::string_view& text, char end) {
  const std::size_t stop = end == '\0' ? text.size() : text.find(end);
  if (stop == 0 || stop == std::string_view::npos) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text.substr(0, stop)) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > 0xFFFF) return std::nullopt;
  }
  text.remove_prefix(stop == text.size() ? stop : stop + 1);
  return static_cast<std::uint16_t>(value);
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

std::ostream& operator<<(std::ostream& out, const NetAddress& address) {
  return out << AddressToText(address);
}

}  // namespace morvak::support
