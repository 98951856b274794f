#include "support/net_address.h"

#include <gtest/gtest.h>

#include <optional>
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
    EXPECT_EQ(AddressToText(c.address), c.full);
    EXPECT_EQ(AddressToText3D(c.address), c.threePart);
  }
  EXPECT_EQ(AddressToText({65535, 65535, 65535, 65535}).size(), 23u);
}

TEST(NetAddress, IsAPlainComparableValue) {
  const NetAddress a{2, 240, 100, 5};
  NetAddress b = a;
  EXPECT_EQ(a, b);
  b.Point = 0;
  EXPECT_NE(a, b);
  std::ostringstream out;
  out << a;
  EXPECT_EQ(out.str(), "2:240/100.5");
}

// The origin of a MSGID line as a value: a domain is no part of it, a
// missing point is point 0, and anything short of zone, net and node is
// no full address.
TEST(ParseFullAddress, TakesZoneNetNodeAndPointAndIgnoresTheDomain) {
  const struct {
    std::string_view text;
    std::optional<NetAddress> address;
  } cases[] = {
      {"2:240/5.7", NetAddress{2, 240, 5, 7}},
      {"2:240/5", NetAddress{2, 240, 5, 0}},
      {"2:240/5.0", NetAddress{2, 240, 5, 0}},
      {"2:240/5.7@fidonet", NetAddress{2, 240, 5, 7}},
      {"2:240/5@fidonet", NetAddress{2, 240, 5, 0}},
      {"0:0/0", NetAddress{0, 0, 0, 0}},
      {"65535:65535/65535.65535", NetAddress{65535, 65535, 65535, 65535}},
      {"65536:1/1", std::nullopt},
      {"2:240/5.65536", std::nullopt},
      {"240/5.7", std::nullopt},
      {"2:240", std::nullopt},
      {"2:240/", std::nullopt},
      {"2:240/5.", std::nullopt},
      {"2:240/5.7.1", std::nullopt},
      {":240/5", std::nullopt},
      {"2:240/5x", std::nullopt},
      {"2:-240/5", std::nullopt},
      {"2:240/5 ", std::nullopt},
      {"-", std::nullopt},
      {"", std::nullopt},
      {"@fidonet", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseFullAddress(c.text), c.address) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace morvak::support
