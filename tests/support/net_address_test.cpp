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

// Net and node are the second and third word; the zone is the number
// before the first ":", the point the fourth word.
TEST(ParseNetAddress, ReadsTheOperatorsTextLeniently) {
  const struct {
    std::string_view text;
    std::optional<NetAddress> address;
  } cases[] = {
      {"2:240/100", NetAddress{2, 240, 100, 0}},
      {"2:240/100.7", NetAddress{2, 240, 100, 7}},
      {"1:105/42", NetAddress{1, 105, 42, 0}},
      {"2::240//100", NetAddress{2, 240, 100, 0}},    // runs of separators are one
      {":240/100/5", NetAddress{0, 100, 5, 0}},       // and never make an empty word
      {" 2 : 240 / 100 ", NetAddress{2, 240, 100, 0}}, // blanks around a number
      {" 21 :1/1", NetAddress{21, 1, 1, 0}},
      {"2:65535/65535", NetAddress{2, 65535, 65535, 0}},
      {"65535:1/1", NetAddress{65535, 1, 1, 0}},
      {"2:0/0", NetAddress{2, 0, 0, 0}},
      {"2:240/100.x", NetAddress{2, 240, 100, 0}},    // a point that is no number is none
      // A zone that is no number, or none before a ":", is 0: not given.
      {"0:240/100", NetAddress{0, 240, 100, 0}},
      {"240/5.7", NetAddress{0, 5, 7, 0}},
      {"x:240/100", NetAddress{0, 240, 100, 0}},
      {"65536:1/1", NetAddress{0, 1, 1, 0}},
      {"2a:240/1", NetAddress{0, 240, 1, 0}},
      {"-1:240/1", NetAddress{0, 240, 1, 0}},
      {"2 2:1/1", NetAddress{0, 1, 1, 0}},
      // No net and node: no zone, no address.
      {"240/100", std::nullopt},
      {":240/100", std::nullopt},
      {"", std::nullopt},
      {"2:240/", std::nullopt},
      {"2:24 0/100", std::nullopt},
      {"2:65536/1", std::nullopt},
      {"2:240/abc", std::nullopt},
      {"2:-1/100", std::nullopt},
      {"2:+1/100", std::nullopt},
      {"2:240/ ", std::nullopt},
      {"2:240/100@fidonet", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseNetAddress(c.text), c.address) << '"' << c.text << '"';
    if (c.address) {
      EXPECT_EQ(ParseAddressZone(c.text), c.address->Zone) << '"' << c.text << '"';
    }
  }
}

TEST(ParseAddressZone, IsTheNumberBeforeTheFirstColonAlsoWithoutNetAndNode) {
  const struct {
    std::string_view text;
    std::uint16_t zone;
  } cases[] = {
      {"2:240", 2}, {"1:", 1}, {" 21 :x", 21}, {"2:240/100", 2},
      {"240/100", 0}, {":240/100", 0}, {"x:1/1", 0}, {"65536:1/1", 0}, {"", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseAddressZone(c.text), c.zone) << '"' << c.text << '"';
  }
}

// What the program writes, both read back.
TEST(NetAddress, ReadsBackWhatItWrites) {
  for (const NetAddress address : {NetAddress{2, 240, 100, 0}, NetAddress{2, 240, 100, 5},
                                   NetAddress{65535, 65535, 65535, 65535}, NetAddress{1, 0, 0, 1}}) {
    EXPECT_EQ(ParseNetAddress(AddressToText(address)), address) << address;
    EXPECT_EQ(ParseFullAddress(AddressToText(address)), address) << address;
  }
}

}  // namespace
}  // namespace morvak::support
