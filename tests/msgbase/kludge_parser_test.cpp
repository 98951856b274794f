#include "msgbase/kludge_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace morvak::msgbase {
namespace {

using Parts = std::tuple<int, int, int, int>;

// A tuple can be compared in one step, and GoogleTest prints its numbers when a comparison fails.
Parts PartsOf(const support::NetAddress& a) { return {a.Zone, a.Net, a.Node, a.Point}; }

support::NetAddress Address(std::uint16_t zone, std::uint16_t net, std::uint16_t node, std::uint16_t point) {
  support::NetAddress address{};
  address.Zone = zone;
  address.Net = net;
  address.Node = node;
  address.Point = point;
  return address;
}

TEST(KludgeWord, TakesRunsBetweenBlanks) {
  EXPECT_EQ(KludgeWord("INTL 2:240/100 1:105/42", 1), "INTL");
  EXPECT_EQ(KludgeWord("INTL 2:240/100 1:105/42", 3), "1:105/42");
  EXPECT_EQ(KludgeWord("  MSGID:   2:240/100.5    12ab  ", 3), "12ab");
  EXPECT_EQ(KludgeWord("MSGID: 2:240/100.5", 3), "");
  EXPECT_EQ(KludgeWord("", 1), "");
}

TEST(ParseAddressWord, SetsOnlyThePartsThatConvert) {
  struct Case {
    std::string word;
    Parts expected;  // starting from 9:9/9.9
  };
  // The starting nines show which parts were left alone. In "65536:-1/$10.x" the zone wraps to 0
  // and the net to 65535 in 16 bits, the node is hexadecimal 16, and "x" does not convert, so the
  // point stays 9. A domain spoils only the part it is attached to.
  const Case cases[] = {
      {"2:240/100.5", {2, 240, 100, 5}},
      {"2:240/100", {2, 240, 100, 9}},
      {"2:240/100@fidonet", {2, 240, 9, 9}},
      {"2:240/100.5@fidonet", {2, 240, 100, 9}},
      {"2:240/100fido.5", {2, 240, 9, 5}},
      {"2::240//100..5", {2, 240, 100, 5}},
      {"1:2/3.4.5.6", {1, 2, 3, 4}},
      {"65536:-1/$10.x", {0, 65535, 16, 9}},
      {"", {9, 9, 9, 9}},
      {"::/", {9, 9, 9, 9}},
  };
  for (const Case& c : cases) {
    support::NetAddress address = Address(9, 9, 9, 9);
    ParseAddressWord(c.word, address);
    EXPECT_EQ(PartsOf(address), c.expected) << '"' << c.word << '"';
  }
}

struct LineCase {
  std::vector<std::string> lines;
  Parts dest;
  Parts orig;
  // Stays 0 unless the last MSGID line has a valid serial.
  std::int32_t serial;
};

// Every case starts from destination 1:240/100 and origin 1:105/42, the
// header's nets and nodes with default zone 1.
void ExpectLines(const LineCase& c) {
  KludgeFields fields;
  fields.DestAddress = Address(1, 240, 100, 0);
  fields.OrigAddress = Address(1, 105, 42, 0);
  // Collects the lines applied so far, so that a failure message shows the whole sequence and not
  // just its last line.
  std::string trace;
  for (const std::string& line : c.lines) {
    HandleKludgeLine(line, fields);
    trace += "[" + line + "]";
  }
  EXPECT_EQ(PartsOf(fields.DestAddress), c.dest) << trace;
  EXPECT_EQ(PartsOf(fields.OrigAddress), c.orig) << trace;
  EXPECT_EQ(fields.MsgIdSerial, c.serial) << trace;
}

TEST(HandleKludgeLine, AppliesEveryKludgeInLineOrder) {
  // Literals are split after \x01 where an F follows, because a hex escape would swallow that
  // letter as another digit. The table also fixes some less obvious rules: REPLY sets the
  // destination, a keyword matches with extra letters behind it ("FMPTX 8"), and a second MSGID
  // without a serial resets the serial to 0.
  const LineCase cases[] = {
      {{"\x01INTL 2:240/100 1:105/42", "\x01" "FMPT 5", "\x01MSGID: 1:105/42.5 abcd"},
       {2, 240, 100, 0}, {1, 105, 42, 5}, 43981},
      {{"\x01INTL 2:240/100 1:105/42", "\x01" "FMPT 7"}, {2, 240, 100, 0}, {1, 105, 42, 7}, 0},
      {{"\x01MSGID: 2:240/100.5 12ab"}, {1, 240, 100, 0}, {2, 240, 100, 5}, 4779},
      {{"\x01MSGID: 2:240/100@fidonet 12ab"}, {1, 240, 100, 0}, {2, 240, 42, 0}, 4779},
      {{"\x01msgid 2:241/1 00000000ffff"}, {1, 240, 100, 0}, {2, 241, 1, 0}, 0xFFFF},
      {{"\x01" "TOPT 3", "\x01" "FMPT $a"}, {1, 240, 100, 3}, {1, 105, 42, 10}, 0},
      {{"\x01REPLY: 2:240/100.7 000012ab"}, {2, 240, 100, 7}, {1, 105, 42, 0}, 0},
      {{"\n\x01INTL 3:1/2 4:5/6"}, {3, 1, 2, 0}, {4, 5, 6, 0}, 0},
      {{"INTL 3:1/2 4:5/6"}, {3, 1, 2, 0}, {4, 5, 6, 0}, 0},
      {{"\x01INTL 3:1/2 4:5/6", "\x01INTL 5:1/2 6:5/6"}, {5, 1, 2, 0}, {6, 5, 6, 0}, 0},
      {{"\x01MSGID: 1:1/1 abcd", "\x01MSGID: 1:1/1"}, {1, 240, 100, 0}, {1, 1, 1, 0}, 0},
      {{"\x01" "FMPTX 8", "\x01" "TOPTIC 2"}, {1, 240, 100, 2}, {1, 105, 42, 8}, 0},
      {{"\x01" "FMPT", "\x01" "TOPT five", "\x01PID: x"}, {1, 240, 100, 0}, {1, 105, 42, 0}, 0},
  };
  for (const LineCase& c : cases) {
    ExpectLines(c);
  }
}

// The MSGID line's origin is kept as given, apart from the INTL and FMPT
// lines that complete the origin address; a later MSGID line replaces it.
TEST(HandleKludgeLine, KeepsTheFullAddressOfTheMsgIdLine) {
  const struct {
    std::vector<std::string> lines;
    std::optional<support::NetAddress> address;
  } cases[] = {
      {{"\x01MSGID: 2:999/1.7 1a2b3c02"}, support::NetAddress{2, 999, 1, 7}},
      {{"\x01MSGID: 2:240/5@fidonet 1a2b3c02", "\x01" "FMPT 7"}, support::NetAddress{2, 240, 5, 0}},
      {{"\x01INTL 2:240/100 2:240/5", "\x01MSGID: 2:240/5.7@fidonet 1"}, support::NetAddress{2, 240, 5, 7}},
      {{"\x01MSGID: 240/5 1a2b"}, std::nullopt},
      {{"\x01MSGID: 2:240/5.7 1a2b", "\x01MSGID: x 1a2b"}, std::nullopt},
      {{"\x01INTL 2:240/100 2:240/5"}, std::nullopt},
  };
  for (const auto& c : cases) {
    KludgeFields fields;
    for (const std::string& line : c.lines) HandleKludgeLine(line, fields);
    EXPECT_EQ(fields.MsgIdAddress, c.address) << c.lines.back();
  }
}

TEST(HandleKludgeLine, BadSerialsGiveZero) {
  for (const std::string serial : {"123456789", "12ab5g", "-12", "$12", "", "0x12"}) {
    KludgeFields fields;
    // The start value 77 proves that a bad serial writes zero and does not merely leave the field
    // alone.
    fields.MsgIdSerial = 77;
    HandleKludgeLine("\x01MSGID: 2:240/100.5 " + serial, fields);
    EXPECT_EQ(fields.MsgIdSerial, 0) << '"' << serial << '"';
  }
}

TEST(HandleKludgeLine, NineDigitsWithLeadingZeroStillConvert) {
  KludgeFields fields;
  // The limit is the value, not the digit count: nine digits fit in 32 bits when the first is
  // zero, unlike "123456789" above.
  HandleKludgeLine("\x01MSGID: 2:240/100.5 0deadbeef", fields);
  EXPECT_EQ(fields.MsgIdSerial, static_cast<std::int32_t>(0xDEADBEEFu));
}

TEST(StripKludgeStart, RemovesOneLineFeedThenOneControlByte) {
  EXPECT_EQ(StripKludgeStart("\n\x01MSGID"), "MSGID");
  // At most one byte of each kind goes, line feed first, so a doubled control byte or line feed
  // leaves its second one in the text.
  EXPECT_EQ(StripKludgeStart("\x01\x01MSGID"), "\x01MSGID");
  EXPECT_EQ(StripKludgeStart("\n\nMSGID"), "\nMSGID");
  EXPECT_EQ(StripKludgeStart(""), "");
}

}  // namespace
}  // namespace morvak::msgbase
