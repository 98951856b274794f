/*
 * Checks the stored form of a message header against literal bytes: where EncodeHeader puts the
 * fields, how it cuts long texts, and what DecodeHeader makes of full, unterminated and short
 * input. The layout test compares with fixed offsets, because a round trip alone would also pass
 * if both functions shared the same mistake. The last test ties attribute bits to the byte and
 * mask that AttributeLocation gives for them.
 */
#include "msgbase/msg_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvak::msgbase {
namespace {

MsgHeader SampleHeader() {
  MsgHeader header;
  header.FromName = "Hans Meier";
  header.ToName = "Allfix";
  header.Subject = "C:\\FILES\\NODELIST.Z23";
  header.DateTimeText = "06 Sep 89  19:30:00";
  // The two bytes differ, so a wrong byte order shows: this must be stored as 02 01.
  header.TimesRead = 0x0102;
  header.DestNode = 100;
  header.OrigNode = 42;
  header.Cost = 7;
  header.OrigNet = 105;
  header.DestNet = 240;
  header.DateWritten = 0x1E6770A4;
  header.DateSaved = 0x11223344;
  header.ReplyTo = 12;
  header.Attributes = 0x0183;
  header.NextReply = 0xFFFF;
  return header;
}

TEST(MsgHeader, EncodesEveryFieldAtItsOffsetLittleEndian) {
  const auto bytes = EncodeHeader(SampleHeader());
  // Length 11 takes in the NUL behind the ten characters of the name.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[0]), 11), std::string("Hans Meier\0", 11));
  EXPECT_EQ(bytes[36], 'A');
  EXPECT_EQ(bytes[72], 'C');
  EXPECT_EQ(bytes[144], '0');
  // The date text has 19 characters, so the last byte of its field, 144 + 19 = 163, stays 0.
  EXPECT_EQ(bytes[163], 0);
  // The entries cover bytes 164 to 189 without a gap. The two dates, at 176 and 180, take four
  // bytes each.
  const std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> words = {
      {164, {0x02, 0x01}}, {166, {100, 0}}, {168, {42, 0}},   {170, {7, 0}},
      {172, {105, 0}},     {174, {240, 0}}, {184, {12, 0}},   {186, {0x83, 0x01}},
      {188, {0xFF, 0xFF}}, {176, {0xA4, 0x70, 0x67, 0x1E}},  {180, {0x44, 0x33, 0x22, 0x11}},
  };
  for (const auto& [at, expected] : words) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(bytes[at + i], expected[i]) << "offset " << at + i;
    }
  }
}

TEST(MsgHeader, RoundTripsThroughItsBytes) {
  const MsgHeader header = SampleHeader();
  const auto bytes = EncodeHeader(header);
  EXPECT_EQ(DecodeHeader(bytes), header);
}

TEST(MsgHeader, CutsTextsToTheirFieldsAndEndsNamesWithNul) {
  MsgHeader header;
  header.FromName = std::string(40, 'F');
  header.Subject = std::string(90, 'S');
  header.DateTimeText = std::string(25, 'D');
  const auto bytes = EncodeHeader(header);
  EXPECT_EQ(bytes[34], 'F');
  EXPECT_EQ(bytes[35], 0);
  EXPECT_EQ(bytes[142], 'S');
  EXPECT_EQ(bytes[143], 0);
  // The date text may fill all 20 bytes of its field, while names and subject give up their last
  // byte to a NUL.
  EXPECT_EQ(bytes[163], 'D');
  const MsgHeader back = DecodeHeader(bytes);
  EXPECT_EQ(back.FromName, std::string(35, 'F'));
  EXPECT_EQ(back.Subject, std::string(71, 'S'));
  EXPECT_EQ(back.DateTimeText, std::string(20, 'D'));
}

TEST(MsgHeader, NameWithoutNulReadsAsItsFirst35Characters) {
  std::array<std::uint8_t, kHeaderSize> bytes{};
  for (std::size_t i = 0; i < 72; ++i) {
    bytes[i] = static_cast<std::uint8_t>('a' + i % 26);
  }
  const MsgHeader header = DecodeHeader(bytes);
  EXPECT_EQ(header.FromName.size(), 35u);
  EXPECT_EQ(header.FromName.substr(0, 3), "abc");
  EXPECT_EQ(header.ToName.size(), 35u);
  // ToName starts at byte 36, not right behind the 35 characters read before it: 36 % 26 is 10, so
  // 'k'.
  EXPECT_EQ(header.ToName[0], 'a' + 36 % 26);
}

TEST(MsgHeader, ShortInputReadsMissingBytesAsZero) {
  const std::vector<std::uint8_t> bytes = {'A', 'b', 'c'};
  const MsgHeader header = DecodeHeader(bytes);
  EXPECT_EQ(header.FromName, "Abc");
  EXPECT_EQ(header.ToName, "");
  EXPECT_EQ(header.Attributes, 0);
  // Holds only as long as a default header has empty texts and zero numbers.
  EXPECT_EQ(DecodeHeader({}), MsgHeader{});
}

TEST(AttributeLocation, NamesTheByteAndMaskOfEveryBit) {
  struct Case {
    Attribute attribute;
    std::uint16_t offset;
    std::uint8_t mask;
  };
  // Masks start again at 0x01 in byte 187, so 0x0183 means Private, Crash and KillSent in byte 186
  // and Local in 187.
  const Case cases[] = {
      {Attribute::Private, 186, 0x01},        {Attribute::Crash, 186, 0x02},
      {Attribute::Received, 186, 0x04},       {Attribute::Sent, 186, 0x08},
      {Attribute::FileAttached, 186, 0x10},   {Attribute::KillSent, 186, 0x80},
      {Attribute::Local, 187, 0x01},          {Attribute::FileRequest, 187, 0x08},
      {Attribute::ReceiptRequest, 187, 0x10}, {Attribute::IsReceipt, 187, 0x20},
      {Attribute::AuditRequest, 187, 0x40},
  };
  for (const Case& c : cases) {
    const AttributeByte where = AttributeLocation(c.attribute);
    EXPECT_EQ(where.Offset, c.offset) << static_cast<int>(c.attribute);
    EXPECT_EQ(where.Mask, c.mask) << static_cast<int>(c.attribute);
  }
}

}  // namespace
}  // namespace morvak::msgbase
