#include "driver/exported_serial.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>
#include <string>

#include "testing/temp_dir.h"
#include "testing/file_bytes.h"
#include "support/file_system_posix.h"
#include "testing/memory_file_system.h"

namespace morvak::driver {
namespace {

// A word and its expected value; std::nullopt means that the word must be rejected, which is not
// the same as the valid value 0.
struct HexCase {
  std::string word;
  std::optional<std::int32_t> value;
};

// The quotes show blanks at the ends of a word, which decide some of the cases.
void PrintTo(const HexCase& c, std::ostream* out) { *out << '"' << c.word << '"'; }

class ParseHexSerialConverts : public ::testing::TestWithParam<HexCase> {};

TEST_P(ParseHexSerialConverts, WordToValue) {
  EXPECT_EQ(ParseHexSerial(GetParam().word), GetParam().value) << '"' << GetParam().word << '"';
}

// Up to eight significant digits fill the 32 bits, and the pattern is then taken as a signed
// number: 7fffffff is INT32_MAX, 80000000 is INT32_MIN and ffffffff is -1. A ninth significant
// digit is rejected rather than cut off. Trailing blanks are accepted, but a leading blank, a
// sign, a prefix, a tab or a CR is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseHexSerialConverts,
    ::testing::Values(HexCase{"12ab", 0x12AB}, HexCase{"12AB", 0x12AB},
                      HexCase{"DeadBeef", static_cast<std::int32_t>(0xDEADBEEF)},
                      HexCase{"7fffffff", INT32_MAX}, HexCase{"80000000", INT32_MIN},
                      HexCase{"ffffffff", -1}, HexCase{"00000000", 0}, HexCase{"0", 0},
                      // Leading zeros are not significant digits.
                      HexCase{"000000012345678", 0x12345678}, HexCase{"123456789", std::nullopt},
                      HexCase{"12ab   ", 0x12AB}, HexCase{" 12ab", std::nullopt},
                      HexCase{"", std::nullopt}, HexCase{"   ", std::nullopt},
                      HexCase{"12g4", std::nullopt}, HexCase{"0x12", std::nullopt},
                      HexCase{"$12", std::nullopt}, HexCase{"-1", std::nullopt},
                      HexCase{"+1", std::nullopt}, HexCase{"12ab\r", std::nullopt},
                      HexCase{"12\t", std::nullopt}));

// A whole exported text and the serial expected from it, where 0 stands for no usable serial.
struct ExportCase {
  const char* name;
  std::string text;
  std::int32_t serial;
};

void PrintTo(const ExportCase& c, std::ostream* out) { *out << c.name; }

class ExportedSerialReads : public ::testing::TestWithParam<ExportCase> {};

// The serial of `text` read as a file from a file system in memory.
std::int32_t SerialOfText(const std::string& text) {
  test::MemoryFileSystem files;
  files.AddFile("/tmp/export.txt", text);
  return ReadExportedSerial(files, "/tmp/export.txt");
}

TEST_P(ExportedSerialReads, FirstMsgIdLine) { EXPECT_EQ(SerialOfText(GetParam().text), GetParam().serial); }

// The first line that starts with byte 01 and the keyword decides: if its serial is broken or
// absent, the result is 0 even when a later line has a good one. In SerialBeyondColumn255 the
// start of the line takes 8 characters and the address 250, so the cut at 255 falls inside the
// address and leaves no third word. "\x01" stands apart from "FMPT" because F is a hex digit and
// would otherwise become part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportedSerialReads,
    ::testing::Values(
        ExportCase{"TermailExport",
                   "From : Klaus Beispiel   2:240/5.7\r\nSubj : hatch/FILE.TXT\r\n\x01INTL "
                   "2:240/100 2:240/5\r\n"
                   "\x01"
                   "FMPT 7\r\n\x01MSGID: 2:240/5.7 1a2b3c02\r\nHallo\r\n",
                   0x1A2B3C02},
        ExportCase{"UpperCaseDigits", "\x01MSGID: 2:240/5.7 1A2B3C02\n", 0x1A2B3C02},
        ExportCase{"LowerCaseKeyword", "\x01msgid: 2:240/5.7 beef\n", 0xBEEF},
        ExportCase{"KeywordWithoutColon", "\x01MSGID 2:240/5.7 beef\n", 0xBEEF},
        ExportCase{"DomainAddress", "\x01MSGID: 2:240/5.7@fidonet 00c0ffee\n", 0xC0FFEE},
        ExportCase{"RunsOfBlanks", "\x01MSGID:   2:240/5   abcd  \n", 0xABCD},
        ExportCase{"HighBitGivesNegative", "\x01MSGID: 2:240/5 fedcba98\n",
                   static_cast<std::int32_t>(0xFEDCBA98)},
        ExportCase{"LastLineWithoutLineEnd", "text\n\x01MSGID: 2:240/5 1234\r", 0x1234},
        ExportCase{"WithoutControlCharacterSkipped",
                   "MSGID: 2:240/5 1111\n@MSGID: 2:240/5 2222\n"
                   "\x01MSGID: 2:240/5 3333\n",
                   0x3333},
        ExportCase{"ControlCharacterMustStartTheLine", " \x01MSGID: 2:240/5 1111\n", 0},
        ExportCase{"OnlyTheFirstMsgIdLineCounts",
                   "\x01MSGID: 2:240/5 1111\n\x01MSGID: 2:240/5 2222\n", 0x1111},
        ExportCase{"BrokenFirstSerialGivesZero",
                   "\x01MSGID: 2:240/5 12xy\n\x01MSGID: 2:240/5 2222\n", 0},
        ExportCase{"TooManyDigits", "\x01MSGID: 2:240/5 123456789\n", 0},
        ExportCase{"NoThirdWord", "\x01MSGID: 2:240/5\n\x01MSGID: 2:240/5 2222\n", 0},
        ExportCase{"TabsDoNotSeparate", "\x01MSGID:\t2:240/5\tabcd\n", 0},
        ExportCase{"ZeroSerial", "\x01MSGID: 2:240/5 00000000\n", 0},
        ExportCase{"NoMsgIdLine", "\x01INTL 2:240/100 2:240/5\nHallo\n", 0},
        ExportCase{"EmptyText", "", 0},
        // Only the first 255 characters of a line take part; the rest is no line of its own.
        ExportCase{"RestOfLongLineIsNoLine", std::string(254, 'x') + "\x01MSGID: 1:1/1 1234\n", 0},
        ExportCase{"SerialBeyondColumn255", "\x01MSGID: " + std::string(250, '1') + " 1234\n", 0},
        ExportCase{"CrOnlyLineEnds", "Subj : test\r\x01MSGID: 2:240/5.7 1a2b\rHallo\r", 0x1A2B},
        ExportCase{"EndOfFileCharacterBeforeTheMsgIdLine", "Subj : test\r\n\x1A\x01MSGID: 2:240/5 1234\r\n", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The address that, with the serial, picks the netmail: word 2 of the first
// MSGID line when it is a full address, the domain left out; none where
// the line names none or gives no serial.
TEST(ReadExportedMsgId, NamesTheAddressOfTheFirstMsgIdLine) {
  using support::NetAddress;
  const struct {
    std::string text;
    NetmailMsgId msgId;
  } cases[] = {
      {"\x01MSGID: 2:240/5.7 1a2b3c02\r\n", {0x1A2B3C02, NetAddress{2, 240, 5, 7}}},
      {"\x01MSGID: 2:240/5 1a2b3c02\r\n", {0x1A2B3C02, NetAddress{2, 240, 5, 0}}},
      {"\x01MSGID: 2:240/5.7@fidonet 1a2b3c02\r\n", {0x1A2B3C02, NetAddress{2, 240, 5, 7}}},
      {"\x01MSGID: 2:240/5@fidonet 1a2b3c02\r\n", {0x1A2B3C02, NetAddress{2, 240, 5, 0}}},
      {"\x01MSGID: Termail 1a2b3c02\r\n", {0x1A2B3C02, std::nullopt}},
      {"\x01MSGID: 240/5.7 1a2b3c02\r\n", {0x1A2B3C02, std::nullopt}},
      {"\x01MSGID: 2:240/5.7 12xy\r\n\x01MSGID: 2:240/5.7 1a2b\r\n", {0, std::nullopt}},
      {"\x01MSGID: 2:240/5.7\r\n", {0, std::nullopt}},
      {"\x01MSGID: 2:999/1.7 00000001\r\n\x01MSGID: 2:240/5.7 1a2b\r\n", {1, NetAddress{2, 999, 1, 7}}},
      {"Hallo\r\n", {0, std::nullopt}},
  };
  for (const auto& c : cases) {
    test::MemoryFileSystem files;
    files.AddFile("/tmp/export.txt", c.text);
    const NetmailMsgId read = ReadExportedMsgId(files, "/tmp/export.txt");
    EXPECT_EQ(read.Serial, c.msgId.Serial) << c.text;
    EXPECT_EQ(read.Address, c.msgId.Address) << c.text;
  }
}

TEST(ReadExportedSerial, ReadsTheFileAtThePath) {
  test::TempDir dir;
  support::PosixFileSystem files;
  const std::string path =
      dir.Write("export.txt", "Subj : test\r\n\x01MSGID: 2:240/5.7 1a2b3c02\r\n");
  EXPECT_EQ(ReadExportedSerial(files, path), 0x1A2B3C02);
}

// The empty path, the missing file and the directory all end in the same 0 that a text without a
// serial gives, with no exception.
TEST(ReadExportedSerial, GivesZeroForPathsThatCannotBeRead) {
  test::TempDir dir;
  support::PosixFileSystem files;
  EXPECT_EQ(ReadExportedSerial(files, ""), 0);
  EXPECT_EQ(ReadExportedSerial(files, (dir.Path() / "missing.txt").string()), 0);
  EXPECT_EQ(ReadExportedSerial(files, dir.Path().string()), 0);
}

// The real file system and the one in memory read the same serial.
TEST(ReadExportedSerial, RandomBytesNeverCrash) {
  test::TempDir dir;
  support::PosixFileSystem files;
  std::mt19937 engine(1303);
  for (int round = 0; round < 200; ++round) {
    // Random bytes, some with MSGID line starts mixed in.
    std::string text = test::RandomBytes(engine, 1500);
    // Pure noise seldom contains the keyword, so odd rounds append a MSGID line whose address and
    // serial are noise. The line end in front puts the control character at the start of a line.
    if (round % 2 == 1) {
      text += "\n\x01MSGID: " + test::RandomBytes(engine, 40) + ' ' +
              test::RandomBytes(engine, 12);
    }
    const std::string path = dir.Write("export.txt", text);
    // No fixed value can be expected for random input; the two file systems check each other
    // instead. Both calls must see exactly the same bytes, so the text must not change between the
    // write and this comparison.
    EXPECT_EQ(ReadExportedSerial(files, path), SerialOfText(text));
  }
}

}  // namespace
}  // namespace morvak::driver
