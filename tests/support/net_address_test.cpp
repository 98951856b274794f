/*
 * Pins down how an address is written as text, with and without its last part, and that copies
 * compare by value.
 */
#include "support/net_address.h"

#include <gtest/gtest.h>

#include <sstream>

namespace morvak::support {
namespace {

TEST(NetAddress, WritesFullAndThreePartForms) {
  const struct {
    NetAddress address;
    std::string_view full;
    std::string_view threePart;
  } cases[] = {
      {{2, 240, 100, 0}, "2:240/100", "2:240/100"},
      {{2, 240, 100, 5}, "2:240/100.5", "2:240/100"},
      {{0, 0, 0, 0}, "0:0/0", "0:0/0"},
      {{0, 0, 0, 9}, "0:0/0.9", "0:0/0"},
      {{65535, 65535, 65535, 65535}, "65535:65535/65535.65535", "65535:65535/65535"},
      {{32768, 1, 32768, 32768}, "32768:1/32768.32768", "32768:1/32768"},
  };
  for (const auto& c : cases) {
    // A zero Point is dropped, so {2, 240, 100, 0} gives "2:240/100" in both forms.
    EXPECT_EQ(AddressToText(c.address), c.full);
    EXPECT_EQ(AddressToText3D(c.address), c.threePart);
  }
  // Four five-digit numbers plus three separators: 4 * 5 + 3 = 23.
  EXPECT_EQ(AddressToText({65535, 65535, 65535, 65535}).size(), 23u);
}

TEST(NetAddress, IsAPlainComparableValue) {
  const NetAddress a{2, 240, 100, 5};
  NetAddress b = a;
  EXPECT_EQ(a, b);
  // Equality must count Point, though both three-part texts stay "2:240/100".
  b.Point = 0;
  EXPECT_NE(a, b);
  std::ostringstream out;
  out << a;
  EXPECT_EQ(out.str(), "2:240/100.5");
}

}  // namespace
}  // namespace morvak::support
