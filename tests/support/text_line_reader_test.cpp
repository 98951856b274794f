#include "support/text_line_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/memory_file_system.h"

namespace morvak::support {
namespace {

constexpr std::string_view kPath = "/text.txt";

// Every line of the file `kPath`, read through OpenTextFile.
std::vector<std::string> ReadAll(MemoryFileSystem& files) {
  RawFile file(files);
  EXPECT_EQ(OpenTextFile(files, kPath, file), kIoOk);
  TextLineReader reader(file);
  std::vector<std::string> lines;
  std::string line;
  while (reader.Next(line)) {
    lines.push_back(line);
  }
  EXPECT_FALSE(reader.Failed());
  return lines;
}

std::vector<std::string> ReadAll(const std::string& text) {
  MemoryFileSystem files;
  files.AddFile(kPath, text);
  return ReadAll(files);
}

struct LineCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class TextLineReaderSplits : public ::testing::TestWithParam<LineCase> {};

TEST_P(TextLineReaderSplits, TextIntoLines) {
  EXPECT_EQ(ReadAll(GetParam().text), GetParam().lines);
}

const std::string k255(255, 'x');
// Lines that fill the first 4096-byte block of the file up to one byte
// before its end.
const std::string kBlockFiller = std::string(4000, 'f') + "\n" + std::string(94, 'g');

INSTANTIATE_TEST_SUITE_P(
    Cases, TextLineReaderSplits,
    ::testing::Values(
        LineCase{"Empty", "", {}}, LineCase{"LfEnds", "a\nb\n", {"a", "b"}},
        LineCase{"LastLineWithoutEnd", "a\nb", {"a", "b"}},
        LineCase{"CrLfEnds", "a\r\nb\r\n", {"a", "b"}},
        LineCase{"CrOnlyEnds", "a\rb\r", {"a", "b"}},
        LineCase{"CrAtEndOfFile", "a\r\nb\r", {"a", "b"}},
        LineCase{"MixedEnds", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        LineCase{"LfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
        LineCase{"CrCrLfIsTwoEnds", "a\r\r\n", {"a", ""}},
        LineCase{"EmptyLines", "\n\r\n\n\r\r", {"", "", "", "", ""}},
        LineCase{"EndOfFileCharacterMidFile", "a\r\nb\x1A" "c\r\nd\r\n", {"a", "b"}},
        LineCase{"EndOfFileCharacterAfterLineEnd", "a\r\n\x1A" "b", {"a"}},
        LineCase{"EndOfFileCharacterFirst", "\x1A" "a\r\n", {}},
        LineCase{"NulAndHighBytesStay", std::string("a\0b\xfe\n", 5), {std::string("a\0b\xfe", 4)}},
        LineCase{"LongLineKeepsFirst255AndDropsRest", k255 + "yz\nnext\n", {k255, "next"}},
        LineCase{"Exactly255BeforeCrLf", k255 + "\r\nnext", {k255, "next"}},
        LineCase{"CrBeyondLimitIsDroppedWithRest", k255 + "y\r\n", {k255}},
        LineCase{"CrAt255IsLineEnd", k255.substr(1) + "\r\n", {k255.substr(1)}},
        LineCase{"CrLfAcrossTwoBlocks", kBlockFiller + "\r\nh", {std::string(255, 'f'), std::string(94, 'g'), "h"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLineReader, StopsAtReadErrorAndDropsTheBrokenLine) {
  MemoryFileSystem files;
  files.AddFile(kPath, "first\nsecond\nhalf a li");
  files.Inject(FileFault::Fail(FileOperation::ReadAt, kIoGeneralFailure).FromCall(2));
  RawFile file(files);
  ASSERT_EQ(OpenTextFile(files, kPath, file), kIoOk);
  TextLineReader reader(file);
  std::string line;
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "first");
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "second");
  EXPECT_FALSE(reader.Next(line));
  EXPECT_TRUE(line.empty());
  EXPECT_TRUE(reader.Failed());
}

TEST(TextLineReader, EndOfFileIsNoFailure) {
  MemoryFileSystem files;
  files.AddFile(kPath, "only\n");
  RawFile file(files);
  ASSERT_EQ(OpenTextFile(files, kPath, file), kIoOk);
  TextLineReader reader(file);
  std::string line;
  ASSERT_TRUE(reader.Next(line));
  EXPECT_FALSE(reader.Next(line));
  EXPECT_FALSE(reader.Failed());
}

// Reads that come in pieces of a few bytes, each a block of its own, split
// the text anywhere: between CR and LF too.
TEST(TextLineReader, ReadsInPiecesGiveTheSameLines) {
  std::mt19937 engine(5);
  const std::string pieces[] = {"a\r\nb\rc\n\r\n", "\x1A", "d", "e\r", "\n"};
  for (int round = 0; round < 200; ++round) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += pieces[engine() % 5];
    MemoryFileSystem files;
    files.AddFile(kPath, text);
    const std::vector<std::string> whole = ReadAll(files);
    files.Inject(FileFault::Short(FileOperation::ReadAt, 1 + engine() % 3).Always());
    EXPECT_EQ(ReadAll(files), whole) << text;
  }
}

TEST(TextLineReader, RandomBytesGiveLinesWithinTheLimit) {
  std::mt19937 engine(9);
  for (int round = 0; round < 200; ++round) {
    std::uniform_int_distribution<std::size_t> length(0, 2000);
    std::string bytes(length(engine), '\0');
    for (char& ch : bytes) ch = static_cast<char>(engine() & 0xFF);
    for (const std::string& line : ReadAll(bytes)) {
      EXPECT_LE(line.size(), TextLineReader::kMaxLineLength);
      EXPECT_EQ(line.find_first_of("\r\n\x1A"), std::string::npos);
    }
  }
}

TEST(OpenTextFile, OpensAnyEntryButADirectory) {
  MemoryFileSystem files;
  files.AddDirectory("/dir");
  files.AddSpecial("/device");
  RawFile file(files);
  EXPECT_EQ(OpenTextFile(files, "/dir", file), kIoAccessDenied);
  EXPECT_EQ(OpenTextFile(files, "/missing", file), kIoFileNotFound);
  EXPECT_EQ(OpenTextFile(files, "/device", file), kIoOk);
}

}  // namespace
}  // namespace morvak::support
