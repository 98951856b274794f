/*
 * Builds the text of an address in layers: the stream operator prints the full form, which is the
 * three-part form plus a point where there is one.
 */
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
  // Zone 2, net 5020, node 104 gives 2:5020/104, and with point 7 it gives 2:5020/104.7.
  if (address.Point != 0) {
    text += '.';
    text += LongToStr(std::int32_t{address.Point});
  }
  return text;
}

std::ostream& operator<<(std::ostream& out, const NetAddress& address) {
  return out << AddressToText(address);
}

}  // namespace morvak::support
