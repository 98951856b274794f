#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace morvak::support {

// A FidoNet address zone:net/node.point; a plain value that owns nothing.
// Point 0 means the node itself.
struct NetAddress {
  std::uint16_t Zone = 0;
  std::uint16_t Net = 0;
  std::uint16_t Node = 0;
  std::uint16_t Point = 0;

  friend bool operator==(const NetAddress&, const NetAddress&) = default;
};

// zone:net/node, then ".point" only when the point is not 0 (at most 23
// characters). The zone is always written, also when it is 0.
std::string AddressToText(NetAddress address);

// zone:net/node, whatever the point holds (the form of the INTL kludge).
std::string AddressToText3D(NetAddress address);

// The address of a full address text as a MSGID kludge carries it:
// zone:net/node, optionally ".point" (point 0 without), optionally "@domain",
// which is not part of the value. Each number is decimal, 0 to 65535.
// Nothing for any other text, such as one without a zone.
std::optional<NetAddress> ParseFullAddress(std::string_view text);

// An address text as the operator may have entered it, zone:net/node[.point],
// read leniently. Its words are separated by runs of ".", "/" and ":"; a
// number is decimal from 0 to 65535, blanks allowed around it. The second
// word is the net and the third the node: nothing when either is missing or
// no such number. The zone is the number before the first ":" and the
// point the fourth word; each 0 when missing or no such number (a zone 0
// is no zone given).
std::optional<NetAddress> ParseNetAddress(std::string_view text);

// The zone of an address text by the same rule, also of a text that names
// no net and node ("2:240"): the number before the first ":", 0 when
// missing or no such number.
std::uint16_t ParseAddressZone(std::string_view text);

std::ostream& operator<<(std::ostream& out, const NetAddress& address);

}  // namespace morvak::support
